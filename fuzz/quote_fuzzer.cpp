// The quoted form on arbitrary bytes. A reader written here turns QuoteText's
// output back into bytes and must get the input back; on the way it rejects
// every form that QuoteText must not write: an unknown or upper-case escape,
// \x for a byte that has a named escape or that starts valid UTF-8, \u or \U
// for a printable character, a bare character that is not printable. The
// whole output must be valid UTF-8 made of printable characters only.
//
// QuoteChar is checked against QuoteText of the same character, for every
// character and byte of the input and for the 32-bit value of its first four
// bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "internal/cli/quote.h"

namespace {

using vo::cli::IsPrintable;
using vo::fuzz::Check;
using vo::fuzz::Fail;

// The length of the valid UTF-8 sequence at text[pos] and its code point, or
// 0: shortest forms of scalar values only.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length;
  char32_t smallest;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1Fu, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0Fu, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(pos + i) & 0x3Fu);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  const auto put = [&out](char32_t bits) { out += static_cast<char>(bits & 0xFF); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | codePoint >> 6), put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | codePoint >> 12), put(0x80 | (codePoint >> 6 & 0x3F)), put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | codePoint >> 18), put(0x80 | (codePoint >> 12 & 0x3F));
    put(0x80 | (codePoint >> 6 & 0x3F)), put(0x80 | (codePoint & 0x3F));
  }
}

// Facts about printability that hold in every Unicode version, independent
// of the generated tables: controls, format characters, separators other
// than the ASCII space, surrogates, private use and noncharacters are not
// printable; ASCII graphics and Latin-1 letters and signs are.
bool KnownNotPrintable(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x2064) || c == 0x3000 || (c >= 0xD800 && c <= 0xF8FF) ||
         (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c & 0xFFFE) == 0xFFFE ||
         (c >= 0xE0000 && c <= 0xE007F) || c >= 0xF0000;
}
bool KnownPrintable(char32_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD); }

void CheckPrintableFacts(char32_t codePoint) {
  std::string name = "U+";
  for (int shift = 20; shift >= 0; shift -= 4) name += "0123456789ABCDEF"[codePoint >> shift & 0xF];
  Check(!(KnownNotPrintable(codePoint) && IsPrintable(codePoint)), "IsPrintable holds for a non-printable character",
        name);
  Check(!(KnownPrintable(codePoint) && !IsPrintable(codePoint)), "IsPrintable fails for a printable character", name);
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;  // upper-case digits are not the quoted form
}

// `count` lower-case hex digits of `body` at `pos`.
char32_t ReadHex(std::string_view body, std::size_t pos, std::size_t count) {
  Check(body.size() - pos >= count, "escape cut short", body);
  char32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int digit = HexValue(body[pos + i]);
    Check(digit >= 0, "escape holds no lower-case hex digit", body);
    value = value << 4 | static_cast<char32_t>(digit);
  }
  return value;
}

// The byte that a one-letter escape stands for, or null.
const char* NamedEscape(char letter) {
  static constexpr char kEscapes[][2] = {{'\\', '\\'}, {'a', '\a'}, {'b', '\b'}, {'f', '\f'},
                                         {'n', '\n'},  {'r', '\r'}, {'t', '\t'}, {'v', '\v'}};
  for (const auto& escape : kEscapes) {
    if (escape[0] == letter) return &escape[1];
  }
  return nullptr;
}

// The bytes that a quoted text stands for. `quote` delimits the text and is
// the one quote character that gets a backslash.
std::string Unquote(std::string_view quoted, char quote) {
  Check(quoted.size() >= 2 && quoted.front() == quote && quoted.back() == quote, "not between quotes", quoted);
  const std::string_view body = quoted.substr(1, quoted.size() - 2);
  std::string bytes;
  std::vector<std::size_t> invalidAt;  // where \x stood for a byte of 0x80 or more
  for (std::size_t pos = 0; pos < body.size();) {
    char32_t codePoint = 0;
    if (body[pos] != '\\') {
      const std::size_t length = DecodeUtf8(body, pos, codePoint);
      Check(length > 0, "output is not valid UTF-8", quoted);
      Check(codePoint != static_cast<unsigned char>(quote), "quote character without a backslash", quoted);
      Check(IsPrintable(codePoint) && !KnownNotPrintable(codePoint), "bare character is not printable", quoted);
      bytes.append(body.substr(pos, length));
      pos += length;
      continue;
    }
    Check(pos + 1 < body.size(), "backslash at the end", quoted);
    const char escape = body[pos + 1];
    pos += 2;
    if (const char* named = NamedEscape(escape)) {
      bytes += *named;
      continue;
    }
    if (escape == 'x') {
      const char32_t byte = ReadHex(body, pos, 2);
      pos += 2;
      Check(byte < 0x07 || (byte > 0x0D && byte < 0x20) || byte >= 0x7F,
            "\\x for a printable byte or one with a named escape", quoted);
      if (byte >= 0x80) invalidAt.push_back(bytes.size());
      bytes += static_cast<char>(byte);
    } else if (escape == 'u' || escape == 'U') {
      const bool wide = escape == 'U';
      codePoint = ReadHex(body, pos, wide ? 8 : 4);
      pos += wide ? 8 : 4;
      Check(wide ? codePoint > 0xFFFF : codePoint >= 0x80, "\\u or \\U for a character with a shorter escape", quoted);
      Check(codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF),
            "\\u or \\U for a code point that no UTF-8 text holds", quoted);
      Check(!IsPrintable(codePoint), "\\u or \\U for a printable character", quoted);
      CheckPrintableFacts(codePoint);
      AppendUtf8(bytes, codePoint);
    } else {
      Check(escape == quote, "unknown escape", quoted);
      bytes += quote;
    }
  }
  for (std::size_t at : invalidAt) {
    char32_t ignored;
    Check(DecodeUtf8(bytes, at, ignored) == 0, "\\x for a byte that starts valid UTF-8", quoted);
  }
  return bytes;
}

void CheckQuoteChar(char32_t codePoint) {
  const std::string quoted = vo::cli::QuoteChar(codePoint);
  const bool scalar = codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
  std::string want;
  if (!scalar) {
    // No UTF-8 text holds it: the escape of its value.
    const bool wide = codePoint > 0xFFFF;
    want = wide ? "'\\U" : "'\\u";
    for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4) want += "0123456789abcdef"[codePoint >> shift & 0xF];
    want += '\'';
  } else if (codePoint == '\'') {
    want = "'\\''";
  } else if (codePoint == '"') {
    want = "'\"'";
  } else {
    std::string character;
    AppendUtf8(character, codePoint);
    const std::string text = vo::cli::QuoteText(character);
    want = "'" + text.substr(1, text.size() - 2) + "'";
  }
  Check(quoted == want, "QuoteChar differs from QuoteText of the same character",
        vo::fuzz::Compare("got", quoted, "want", want));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vo::fuzz::AsText(data, size);
  const std::string quoted = vo::cli::QuoteText(input);
  const std::string back = Unquote(quoted, '"');
  if (back != input)
    Fail("the quoted form does not read back as the input", vo::fuzz::Compare("quoted", quoted, "read", back));

  // Every character of the input, and every byte that starts no character
  // (as the character with that byte's code, as shorthand messages show it).
  for (std::size_t pos = 0; pos < input.size();) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(input, pos, codePoint);
    if (length > 0) {
      CheckPrintableFacts(codePoint);
      CheckQuoteChar(codePoint);
      pos += length;
    } else {
      CheckQuoteChar(static_cast<unsigned char>(input[pos]));
      ++pos;
    }
  }
  // Any 32-bit value, most of them no character at all.
  if (size >= 4) {
    CheckQuoteChar(static_cast<char32_t>(data[0]) | static_cast<char32_t>(data[1]) << 8 |
                   static_cast<char32_t>(data[2]) << 16 | static_cast<char32_t>(data[3]) << 24);
  }
  return 0;
}
