// The quoted form used by the %q placeholder of messages, and white-space
// trimming by Unicode's White_Space property.
#pragma once

#include <string>
#include <string_view>

namespace vo::cli {

// The text between double quotes: backslash before '"' and '\\', the escapes
// \a \b \f \n \r \t \v, \xHH for other control bytes, 0x7F and every byte that
// is not part of valid UTF-8, \uHHHH or \UHHHHHHHH for a valid character that
// is not printable, and printable characters unchanged.
std::string QuoteText(std::string_view text);

// One character (a code point) between single quotes, escaped as QuoteText
// does except that the single quote is escaped instead of the double quote.
std::string QuoteChar(char32_t codePoint);

// Printable: general category L, M, N, P or S, or the ASCII space.
bool IsPrintable(char32_t codePoint);

// Unicode White_Space.
bool IsWhiteSpace(char32_t codePoint);

// The text without white space (Unicode White_Space) at its end / both ends.
// Invalid UTF-8 is never trimmed.
std::string_view TrimTrailingWhiteSpace(std::string_view text);
std::string_view TrimWhiteSpace(std::string_view text);

// The length of the valid UTF-8 sequence that starts at text[pos], or 0 when
// the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

}  // namespace vo::cli
