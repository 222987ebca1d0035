#include "internal/cli/quote.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/unicode_tables.h"

namespace vo::cli {
namespace {

using namespace std::string_view_literals;

struct QuoteCase {
  std::string_view input;
  std::string_view quoted;  // without the surrounding double quotes
};

TEST(QuoteTextTest, EscapesByClass) {
  const QuoteCase cases[] = {
      {""sv, ""sv},
      {"plain words ~!"sv, "plain words ~!"sv},
      {"say \"hi\" \\ 'there'"sv, R"(say \"hi\" \\ 'there')"sv},
      {"\a\b\f\n\r\t\v"sv, R"(\a\b\f\n\r\t\v)"sv},
      {"\x00\x01\x1b\x1f\x7f"sv, R"(\x00\x01\x1b\x1f\x7f)"sv},
      // Printable beyond ASCII, combining marks included, stays as it is.
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"sv, "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"sv},
      {"e\xcc\x81 \xcc\x81\xcd\xaf"sv, "e\xcc\x81 \xcc\x81\xcd\xaf"sv},
      {"\xf0\x9f\x98\x80"sv, "\xf0\x9f\x98\x80"sv},  // U+1F600, an emoji
      {"\xef\xbf\xbd"sv, "\xef\xbf\xbd"sv},          // U+FFFD written out is a valid character
      // Code points inside the First/Last ranges of the database.
      {"\xe4\xb8\x80\xea\xb0\x80\xed\x9e\xa3"sv, "\xe4\xb8\x80\xea\xb0\x80\xed\x9e\xa3"sv},  // U+4E00 U+AC00 U+D7A3
      {"\xf0\xa0\x80\x80\xf0\xaa\x9b\x9f"sv, "\xf0\xa0\x80\x80\xf0\xaa\x9b\x9f"sv},          // U+20000 U+2A6DF
      // Valid but not printable: controls, separators, format, private use, unassigned.
      {"\xc2\x80\xc2\x85\xc2\x9f"sv, R"(\u0080\u0085\u009f)"sv},
      {"\xc2\xa0\xe3\x80\x80\xe2\x80\xa8"sv, R"(\u00a0\u3000\u2028)"sv},
      {"\xc2\xad\xe2\x80\x8b\xef\xbb\xbf"sv, R"(\u00ad\u200b\ufeff)"sv},
      {"\xee\x80\x80\xed\x9e\xa4\xed\x9f\xbf"sv, R"(\ue000\ud7a4\ud7ff)"sv},
      {"\xf3\xa0\x80\x81\xf3\xb0\x80\x80"sv, R"(\U000e0001\U000f0000)"sv},
      {"\xf4\x8f\xbf\xbf"sv, R"(\U0010ffff)"sv},
      // Invalid UTF-8: every byte that is not part of a valid sequence.
      {"a\x80z\xbf"sv, R"(a\x80z\xbf)"sv},                              // lone continuation bytes
      {"\xe2\x82"sv, R"(\xe2\x82)"sv},                                  // truncated at the end
      {"\xe2\x82z"sv, R"(\xe2\x82z)"sv},                                // truncated before ASCII
      {"\xe2\x82\xac"sv.substr(0, 2), R"(\xe2\x82)"sv},                 // truncated by the end of the view
      {"\xf0\x9f\x98\xc3\xa9"sv, "\\xf0\\x9f\\x98\xc3\xa9"sv},          // truncated before a valid character
      {"\xc0\xaf\xc1\xbf"sv, R"(\xc0\xaf\xc1\xbf)"sv},                  // overlong two-byte forms
      {"\xe0\x80\xaf\xe0\x9f\xbf"sv, R"(\xe0\x80\xaf\xe0\x9f\xbf)"sv},  // overlong three-byte forms
      {"\xf0\x8f\xbf\xbf"sv, R"(\xf0\x8f\xbf\xbf)"sv},                  // overlong four-byte form
      {"\xed\xa0\x80\xed\xbf\xbf"sv, R"(\xed\xa0\x80\xed\xbf\xbf)"sv},  // surrogates U+D800, U+DFFF
      {"\xf4\x90\x80\x80\xf5\x80\x80\x80"sv, R"(\xf4\x90\x80\x80\xf5\x80\x80\x80)"sv},  // above U+10FFFF
      {"\xfe\xff"sv, R"(\xfe\xff)"sv},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(QuoteText(c.input), "\"" + std::string(c.quoted) + "\"") << "input: " << c.input;
  }
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  const auto put = [&out](char32_t bits) { out += static_cast<char>(static_cast<unsigned char>(bits)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18);
    put(0x80 | (c >> 12 & 0x3F));
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

std::string HexEscapes(std::string_view bytes) {
  std::string out;
  for (char byte : bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(byte);
    out += "\\x";
    out += kDigits[value >> 4];
    out += kDigits[value & 0xF];
  }
  return out;
}

constexpr char32_t kCodePoints = 0x110000;

// Printable code points read straight from the Unicode database that the
// table generator reads, with a plain reading of its own: general category
// L, M, N, P or S, and the whole range of each "<..., First>"/"<..., Last>"
// pair. The space is printable too.
std::vector<bool> PrintableFromUnicodeData(const std::string& path) {
  std::vector<bool> printable(kCodePoints, false);
  std::ifstream file(path);
  EXPECT_TRUE(file) << "cannot read " << path << " (Debian's unicode-data package)";
  std::string line;
  char32_t first = 0;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string code, name, category;
    std::getline(fields, code, ';');
    std::getline(fields, name, ';');
    std::getline(fields, category, ';');
    const auto point = static_cast<char32_t>(std::stoul(code, nullptr, 16));
    if (name.ends_with(", First>")) {
      first = point;
      continue;
    }
    const char32_t from = name.ends_with(", Last>") ? first : point;
    if (std::string_view("LMNPS").find(category.at(0)) == std::string_view::npos) continue;
    for (char32_t c = from; c <= point; ++c) printable[c] = true;
  }
  printable[U' '] = true;
  return printable;
}

const std::vector<bool>& DatabasePrintable() {
  static const std::vector<bool> printable = PrintableFromUnicodeData("/usr/share/unicode/UnicodeData.txt");
  return printable;
}

TEST(IsPrintableTest, AgreesWithTheUnicodeDatabaseForEveryCodePoint) {
  const std::vector<bool>& expected = DatabasePrintable();
  size_t printable = 0;
  for (char32_t c = 0; c < kCodePoints; ++c) {
    ASSERT_EQ(IsPrintable(c), expected[c]) << std::hex << static_cast<unsigned>(c);
    printable += expected[c];
  }
  // Unicode 15 assigns about 150,000 printable code points; a database that
  // failed to load would agree with nothing.
  EXPECT_GT(printable, 100000u);
}

// Every code point from U+0080 on: its shortest form decodes to it, unless it
// is a surrogate; a longer form never decodes.
TEST(QuoteTextTest, DecodesExactlyTheShortestFormOfEachScalarValue) {
  const std::vector<bool>& printable = DatabasePrintable();
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    const std::string bytes = EncodeUtf8(c);
    std::string expected;
    if (c >= 0xD800 && c <= 0xDFFF) {
      expected = HexEscapes(bytes);
    } else if (printable[c]) {
      expected = bytes;
    } else {
      char escape[11];
      std::snprintf(escape, sizeof escape, c <= 0xFFFF ? "\\u%04x" : "\\U%08x", static_cast<unsigned>(c));
      expected = escape;
    }
    ASSERT_EQ(QuoteText(bytes), "\"" + expected + "\"") << std::hex << static_cast<unsigned>(c);
  }
  // Overlong forms of every value that fits a shorter one.
  for (char32_t c = 0; c < 0x10000; ++c) {
    std::string forms[3];
    forms[0] = {static_cast<char>(0xF0), static_cast<char>(0x80 | (c >> 12)), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    if (c < 0x800) {
      forms[1] = {static_cast<char>(0xE0), static_cast<char>(0x80 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    if (c < 0x80) forms[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    for (const std::string& form : forms) {
      if (form.empty()) continue;
      ASSERT_EQ(QuoteText(form), "\"" + HexEscapes(form) + "\"") << std::hex << static_cast<unsigned>(c);
    }
  }
}

TEST(QuoteCharTest, SingleQuotedForm) {
  const struct {
    char32_t codePoint;
    std::string_view quoted;
  } cases[] = {
      {U'x', "'x'"sv},
      {U'=', "'='"sv},
      {U' ', "' '"sv},
      {U'\'', R"('\'')"sv},
      {U'"', R"('"')"sv},
      {U'\\', R"('\\')"sv},
      {U'\n', R"('\n')"sv},
      {U'\0', R"('\x00')"sv},
      {0x7F, R"('\x7f')"sv},
      // A byte value above 0x7F is the character of that code, not a UTF-8 byte.
      {0x80, R"('\u0080')"sv},
      {0xA0, R"('\u00a0')"sv},
      {0xC3, "'\xc3\x83'"sv},  // U+00C3, as for the first byte of "é"
      {0xFF, "'\xc3\xbf'"sv},
      {0x1F600, "'\xf0\x9f\x98\x80'"sv},
      {0x10FFFF, R"('\U0010ffff')"sv},
      // No character at all: the escape of the value.
      {0xD800, R"('\ud800')"sv},
      {0x110000, R"('\U00110000')"sv},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuoteChar(c.codePoint), c.quoted) << std::hex << static_cast<unsigned>(c.codePoint);
  }
}

TEST(UnicodePropertyTest, PrintableAndWhiteSpace) {
  const struct {
    char32_t codePoint;
    bool printable = false;
    bool whiteSpace = false;
  } cases[] = {
      {.codePoint = U' ', .printable = true, .whiteSpace = true},
      {.codePoint = U'\t', .whiteSpace = true},
      {.codePoint = U'\r', .whiteSpace = true},
      {.codePoint = 0x1C},
      {.codePoint = U'a', .printable = true},
      {.codePoint = 0x7F},
      {.codePoint = 0x85, .whiteSpace = true},
      {.codePoint = 0xA0, .whiteSpace = true},
      {.codePoint = 0x1680, .whiteSpace = true},
      {.codePoint = 0x180E},
      {.codePoint = 0x2000, .whiteSpace = true},
      {.codePoint = 0x200A, .whiteSpace = true},
      {.codePoint = 0x200B},
      {.codePoint = 0x2028, .whiteSpace = true},
      {.codePoint = 0x2029, .whiteSpace = true},
      {.codePoint = 0x202F, .whiteSpace = true},
      {.codePoint = 0x205F, .whiteSpace = true},
      {.codePoint = 0x3000, .whiteSpace = true},
      {.codePoint = 0xFEFF},
      {.codePoint = 0x0301, .printable = true},
      {.codePoint = 0x3400, .printable = true},
      {.codePoint = 0x4DBF, .printable = true},
      {.codePoint = 0x4DC0, .printable = true},
      {.codePoint = 0x9000, .printable = true},
      {.codePoint = 0xC000, .printable = true},
      {.codePoint = 0xD7A3, .printable = true},
      {.codePoint = 0x17001, .printable = true},
      {.codePoint = 0x25000, .printable = true},
      {.codePoint = 0xD800},
      {.codePoint = 0xE000},
      {.codePoint = 0xF8FF},
      {.codePoint = 0xF900, .printable = true},
      {.codePoint = 0xFFFD, .printable = true},
      {.codePoint = 0xFFFF},
      {.codePoint = 0x10000, .printable = true},
      {.codePoint = 0x1F600, .printable = true},
      {.codePoint = 0x323AF, .printable = true},
      {.codePoint = 0x323B0},
      {.codePoint = 0xE0100, .printable = true},
      {.codePoint = 0x10FFFD},
      {.codePoint = 0x110000},
      {.codePoint = 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPrintable(c.codePoint), c.printable) << std::hex << static_cast<unsigned>(c.codePoint);
    EXPECT_EQ(IsWhiteSpace(c.codePoint), c.whiteSpace) << std::hex << static_cast<unsigned>(c.codePoint);
  }
}

// Binary search needs sorted, disjoint ranges; the generator merges touching
// ones and splits at U+10000.
template <typename Range>
void ExpectWellFormed(std::span<const Range> ranges, std::uint32_t lowest, std::uint32_t highest) {
  ASSERT_FALSE(ranges.empty());
  std::uint32_t previousLast = 0;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const std::uint32_t first = ranges[i].first;
    const std::uint32_t last = ranges[i].last;
    EXPECT_LE(first, last) << i;
    EXPECT_GE(first, lowest) << i;
    EXPECT_LE(last, highest) << i;
    if (i > 0) {
      EXPECT_GT(first, previousLast + 1) << i;
    }
    previousLast = last;
  }
}

TEST(UnicodeTablesTest, RangesAreSortedDisjointAndInTheirPlane) {
  ExpectWellFormed(unicode::kPrintable16, 0x21, 0xFFFF);
  ExpectWellFormed(unicode::kPrintable32, 0x10000, 0x10FFFF);
  ExpectWellFormed(unicode::kWhiteSpace, 0, 0x10FFFF);
}

TEST(TrimTest, TrailingWhiteSpace) {
  const struct {
    std::string_view input;
    std::string_view trimmed;
  } cases[] = {
      {""sv, ""sv},
      {" \t\r\n\v\f"sv, ""sv},
      {"  keep leading \t \n"sv, "  keep leading"sv},
      {"line\n\nline\n"sv, "line\n\nline"sv},
      {"caf\xc3\xa9 "sv, "caf\xc3\xa9"sv},
      {"x\xc2\xa0\xc2\x85\xe3\x80\x80\xe2\x80\xa8\xe2\x80\xaf \xe1\x9a\x80"sv, "x"sv},
      {"x\xe2\x80\x8b"sv, "x\xe2\x80\x8b"sv},  // U+200B is not white space
      {"x\x1f"sv, "x\x1f"sv},                  // nor is a separator control
      // Invalid UTF-8 at the end stays, even where a byte has a white-space code.
      {"x \x85"sv, "x \x85"sv},
      {"x \xa0"sv, "x \xa0"sv},
      {"x \xc2"sv, "x \xc2"sv},
      {"x \xe3\x80"sv, "x \xe3\x80"sv},
      {"x \xc0\xa0"sv, "x \xc0\xa0"sv},  // overlong space
      {"x \xf0\x80\x80\xa0"sv, "x \xf0\x80\x80\xa0"sv},
      {"x \x80\x80\x80\x80 "sv, "x \x80\x80\x80\x80"sv},
  };
  for (const auto& c : cases) {
    const std::string_view result = TrimTrailingWhiteSpace(c.input);
    EXPECT_EQ(result, c.trimmed) << "input: " << c.input;
    EXPECT_EQ(result.data(), c.input.data()) << "input: " << c.input;
  }
}

TEST(TrimTest, BothEnds) {
  const struct {
    std::string_view input;
    std::string_view trimmed;
  } cases[] = {
      {""sv, ""sv},
      {" \t\n"sv, ""sv},
      {"\t a b \n"sv, "a b"sv},
      {"\xe3\x80\x80\xc2\xa0word\xc2\x85\xe2\x80\xa9"sv, "word"sv},
      {"\xc2\xa0\xa0 x \xc2\xa0"sv, "\xa0 x"sv},  // stops at the invalid byte after U+00A0
      {"\x85x\x85"sv, "\x85x\x85"sv},
      {" \xe2\x80\x8bx "sv, "\xe2\x80\x8bx"sv},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimWhiteSpace(c.input), c.trimmed) << "input: " << c.input;
  }
}

}  // namespace
}  // namespace vo::cli
