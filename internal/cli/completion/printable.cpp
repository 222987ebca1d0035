#include "internal/cli/completion/printable.h"

#include <cstdint>
#include <cstring>

#include "internal/cli/quote.h"

namespace vo::cli::completion {

namespace {

// Whether one of the eight bytes of `word` may need replacing: a C0 control,
// DEL, or a byte that is not ASCII.
constexpr bool MayNeedReplacing(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  std::uint64_t below20 = (word - kOnes * 0x20) & ~word;
  std::uint64_t notDel = word ^ (kOnes * 0x7F);
  std::uint64_t del = (notDel - kOnes) & ~notDel;
  return ((word | below20 | del) & kHighBits) != 0;
}

// A position from `pos` on that is at or before the first byte that may need
// replacing, or the end of the text when none does. Eight bytes at a time,
// and the last eight of the text for a shorter rest, so that the usual
// printable description costs little: every completion writes a few.
size_t SkipPrintableAscii(std::string_view text, size_t pos) {
  std::uint64_t word;
  if (text.size() < sizeof word) return pos;
  for (; text.size() - pos >= sizeof word; pos += sizeof word) {
    std::memcpy(&word, text.data() + pos, sizeof word);
    if (MayNeedReplacing(word)) return pos;
  }
  std::memcpy(&word, text.data() + text.size() - sizeof word, sizeof word);
  return MayNeedReplacing(word) ? pos : text.size();
}

}  // namespace

void AppendPrintable(std::string& out, std::string_view text) {
  size_t copied = 0;
  size_t pos = 0;
  while ((pos = SkipPrintableAscii(text, pos)) < text.size()) {
    unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++pos;
      continue;
    }
    size_t length = 1;
    char caret[2] = {'^', static_cast<char>(byte ^ 0x40)};
    std::string_view replacement(caret, 2);
    if (byte == '\t') {
      replacement = " ";
    } else if (byte >= 0x80) {
      length = Utf8SequenceLength(text, pos);
      bool c1Control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0;
      if (length != 0 && !c1Control) {
        pos += length;
        continue;
      }
      if (length == 0) length = 1;
      replacement = "\xEF\xBF\xBD";  // U+FFFD
    }
    out.append(text, copied, pos - copied);
    out += replacement;
    pos += length;
    copied = pos;
  }
  out.append(text, copied);
}

}  // namespace vo::cli::completion
