// The bit set that ends every completion answer. It lives here, below the
// completion code, because a command's argsCompleter returns one.
#pragma once

#include <string>

namespace vo::cli {

using CompletionDirective = unsigned;

inline constexpr CompletionDirective DirectiveDefault = 0;
inline constexpr CompletionDirective DirectiveError = 1;
inline constexpr CompletionDirective DirectiveNoSpace = 2;
inline constexpr CompletionDirective DirectiveNoFileComp = 4;
inline constexpr CompletionDirective DirectiveFilterFileExt = 8;
inline constexpr CompletionDirective DirectiveFilterDirs = 16;
inline constexpr CompletionDirective DirectiveKeepOrder = 32;

// The names of the set bits in ascending order joined by ", ", or
// "DirectiveDefault" when none is set.
std::string DirectiveNames(CompletionDirective directive);

}  // namespace vo::cli
