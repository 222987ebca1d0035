/*
 * Renders a directive's bit set as text by walking a table of names.
 */
#include "internal/cli/directive.h"

#include <string_view>

namespace vo::cli {

std::string DirectiveNames(CompletionDirective directive) {
  // Indexed by bit number, so the order must match the constants: index 2 is 1u << 2 = 4,
  // DirectiveNoFileComp.
  static constexpr std::string_view kNames[] = {
      "DirectiveError",         "DirectiveNoSpace",    "DirectiveNoFileComp",
      "DirectiveFilterFileExt", "DirectiveFilterDirs", "DirectiveKeepOrder",
  };
  std::string names;
  for (unsigned bit = 0; bit < std::size(kNames); ++bit) {
    if ((directive & (1u << bit)) == 0) continue;
    if (!names.empty()) names += ", ";
    names += kNames[bit];
  }
  return names.empty() ? std::string("DirectiveDefault") : names;
}

}  // namespace vo::cli
