#include "internal/cli/quote.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

#include "internal/cli/unicode_tables.h"

namespace vo::cli {

namespace {

struct Decoded {
  char32_t codePoint = 0;
  std::size_t length = 0;  // 0: the bytes are not valid UTF-8
};

constexpr bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The character that starts at text[pos]. Only the shortest encoding of a
// Unicode scalar value counts: overlong forms, surrogates and values above
// U+10FFFF are invalid, as is a sequence cut short.
Decoded DecodeAt(std::string_view text, std::size_t pos) {
  const auto byteAt = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) return {lead, 1};

  // The allowed range of the second byte narrows for the leads that could
  // otherwise start an overlong form (E0, F0), a surrogate (ED) or a value
  // above U+10FFFF (F4).
  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0xC2) {
    return {};  // a continuation byte, or the lead of an overlong two-byte form
  } else if (lead < 0xE0) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead < 0xF5) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  if (text.size() - pos < length) return {};

  const unsigned char second = byteAt(pos + 1);
  if (second < low || second > high) return {};
  codePoint = codePoint << 6 | (second & 0x3Fu);
  for (std::size_t i = 2; i < length; ++i) {
    const unsigned char next = byteAt(pos + i);
    if ((next & 0xC0u) != 0x80u) return {};
    codePoint = codePoint << 6 | (next & 0x3Fu);
  }
  return {codePoint, length};
}

// The character that ends text (which is not empty); invalid when the last
// bytes are not the whole of one valid sequence.
Decoded DecodeLast(std::string_view text) {
  const std::size_t end = text.size();
  const std::size_t limit = end > 4 ? end - 4 : 0;
  std::size_t start = end - 1;
  while (start > limit && IsContinuation(text[start])) --start;
  const Decoded decoded = DecodeAt(text, start);
  if (decoded.length != end - start) return {};
  return decoded;
}

template <typename Range>
bool InRanges(std::span<const Range> ranges, char32_t codePoint) {
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), codePoint,
                                      [](char32_t value, const Range& range) { return value < range.first; });
  return after != ranges.begin() && codePoint <= std::prev(after)->last;
}

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& out, char32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xFu];
}

void AppendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  AppendHex(out, byte, 2);
}

// A valid scalar value as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint) {
  const auto put = [&out](char32_t bits) { out += static_cast<char>(static_cast<unsigned char>(bits)); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | codePoint >> 6);
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | codePoint >> 12);
    put(0x80 | (codePoint >> 6 & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | codePoint >> 18);
    put(0x80 | (codePoint >> 12 & 0x3F));
    put(0x80 | (codePoint >> 6 & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

// One character inside quotes delimited by `quote`. A code point that is no
// character (a surrogate, or above U+10FFFF) is not printable, so it comes out
// as the \u or \U escape of its value.
void AppendCharacter(std::string& out, char32_t codePoint, char quote) {
  if (codePoint == static_cast<char32_t>(static_cast<unsigned char>(quote)) || codePoint == U'\\') {
    out += '\\';
    out += static_cast<char>(codePoint);
    return;
  }
  if (codePoint >= 0x20 && codePoint < 0x7F) {
    out += static_cast<char>(codePoint);
    return;
  }
  switch (codePoint) {
    case U'\a':
      out += "\\a";
      return;
    case U'\b':
      out += "\\b";
      return;
    case U'\f':
      out += "\\f";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'\t':
      out += "\\t";
      return;
    case U'\v':
      out += "\\v";
      return;
    default:
      break;
  }
  if (codePoint < 0x20 || codePoint == 0x7F) {
    AppendByteEscape(out, static_cast<unsigned char>(codePoint));
  } else if (IsPrintable(codePoint)) {
    AppendUtf8(out, codePoint);
  } else if (codePoint <= 0xFFFF) {
    out += "\\u";
    AppendHex(out, codePoint, 4);
  } else {
    out += "\\U";
    AppendHex(out, codePoint, 8);
  }
}

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded decoded = DecodeAt(text, pos);
    if (decoded.length == 0) {
      AppendByteEscape(out, static_cast<unsigned char>(text[pos]));
      ++pos;  // the next byte may start a valid sequence
    } else {
      AppendCharacter(out, decoded.codePoint, '"');
      pos += decoded.length;
    }
  }
  out += '"';
  return out;
}

std::string QuoteChar(char32_t codePoint) {
  std::string out = "'";
  AppendCharacter(out, codePoint, '\'');
  out += '\'';
  return out;
}

bool IsPrintable(char32_t codePoint) {
  if (codePoint == U' ') return true;
  if (codePoint < 0x10000) return InRanges(unicode::kPrintable16, codePoint);
  return InRanges(unicode::kPrintable32, codePoint);
}

bool IsWhiteSpace(char32_t codePoint) { return InRanges(unicode::kWhiteSpace, codePoint); }

std::string_view TrimTrailingWhiteSpace(std::string_view text) {
  while (!text.empty()) {
    const Decoded last = DecodeLast(text);
    if (last.length == 0 || !IsWhiteSpace(last.codePoint)) break;
    text.remove_suffix(last.length);
  }
  return text;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty()) {
    const Decoded first = DecodeAt(text, 0);
    if (first.length == 0 || !IsWhiteSpace(first.codePoint)) break;
    text.remove_prefix(first.length);
  }
  return TrimTrailingWhiteSpace(text);
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) { return DecodeAt(text, pos).length; }

}  // namespace vo::cli
