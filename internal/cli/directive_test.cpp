/*
 * Checks the text for no bit, one bit, two bits and all six.
 */
#include "internal/cli/directive.h"

#include <gtest/gtest.h>

namespace vo::cli {
namespace {

TEST(DirectiveNamesTest, NamesTheSetBitsInAscendingOrder) {
  EXPECT_EQ(DirectiveNames(DirectiveDefault), "DirectiveDefault");
  EXPECT_EQ(DirectiveNames(DirectiveNoFileComp), "DirectiveNoFileComp");
  // The higher bit comes first here, so the order must come from the function.
  EXPECT_EQ(DirectiveNames(DirectiveNoFileComp | DirectiveNoSpace), "DirectiveNoSpace, DirectiveNoFileComp");
  // 63 is 1 + 2 + 4 + 8 + 16 + 32.
  EXPECT_EQ(DirectiveNames(63),
            "DirectiveError, DirectiveNoSpace, DirectiveNoFileComp, DirectiveFilterFileExt, DirectiveFilterDirs, "
            "DirectiveKeepOrder");
}

}  // namespace
}  // namespace vo::cli
