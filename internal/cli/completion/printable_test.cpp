#include "internal/cli/completion/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace vo::cli::completion {
namespace {

std::string Printable(const std::string& text) {
  std::string out;
  AppendPrintable(out, text);
  return out;
}

// Every C0 control and DEL, alone among printable ASCII, at every position of
// a text of one block, of two blocks, and of one block and a short rest: the
// scan that skips eight bytes at a time must stop for each of them wherever
// it stands.
TEST(AppendPrintableTest, EveryControlByteAtEveryPositionOfABlock) {
  for (size_t length : {size_t{8}, size_t{13}, size_t{16}}) {
    for (size_t position = 0; position < length; ++position) {
      for (int byte = 0; byte <= 0x7F; ++byte) {
        if (byte >= 0x20 && byte < 0x7F) continue;
        std::string text(length, 'a');
        text[position] = static_cast<char>(byte);
        std::string shown = byte == '\t' ? " " : std::string{'^', static_cast<char>(byte ^ 0x40)};
        std::string expected = std::string(position, 'a') + shown + std::string(length - position - 1, 'a');
        EXPECT_EQ(Printable(text), expected)
            << "byte 0x" << std::hex << byte << std::dec << " at " << position << " of " << length;
      }
    }
  }
  EXPECT_EQ(Printable(std::string("unit\x1fsep")), "unit^_sep");
}

}  // namespace
}  // namespace vo::cli::completion
