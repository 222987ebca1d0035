/*
 * Compares rendered help with complete literal texts, so a change in spacing, order or blank lines
 * fails a test. The commands come from a fixture tree or are small specs built in place. The help
 * flag is not there by itself: a test that expects it in the output calls AddHelpToFlags before
 * rendering.
 */
#include "internal/cli/help.h"

#include <gtest/gtest.h>

#include "tests/fixture_tree.h"

namespace vo::cli {
namespace {

using vo::testing::FixtureTree;

// The command column is wider than config and deploy need, because a child that is not listed
// still counts toward the width.
TEST(HelpTest, ParentWithAliasesHiddenChildrenAndDefaults) {
  FixtureTree tree;
  AddHelpToFlags(tree.root);
  EXPECT_EQ(RenderHelp(tree.root),
            "App does things.\n"
            "\n"
            "Usage:\n"
            "  app [command]\n"
            "\n"
            "Available Commands:\n"
            "  config                  Configure things\n"
            "  deploy                  Deploy things\n"
            "\n"
            "Flags:\n"
            "  -h, --help      help for app\n"
            "      --quiet     be quiet (default true)\n"
            "  -v, --verbose   say more\n"
            "\n"
            "Use \"app [command] --help\" for more information about a command.\n");
}

TEST(HelpTest, RunnableChildWithAliases) {
  FixtureTree tree;
  AddHelpToFlags(tree.deploy);
  EXPECT_EQ(RenderHelp(tree.deploy), vo::testing::kDeployHelp);
}

TEST(HelpTest, NestedParentListsOnlyAvailableChildren) {
  FixtureTree tree;
  // No help flag was added to this command, so the text has no flag section and goes from the
  // command list straight to the closing hint.
  EXPECT_EQ(RenderUsage(tree.config),
            "Usage:\n"
            "  app config [command]\n"
            "\n"
            "Available Commands:\n"
            "  get         Show a setting\n"
            "\n"
            "Use \"app config [command] --help\" for more information about a command.\n");
}

TEST(HelpTest, DescriptionTrimming) {
  // The last three bytes are U+3000, the ideographic space, which has to be trimmed like the ASCII
  // ones. With no description, action or child left, the whole help is empty.
  CommandSpec onlySpace{.use = "x", .shortText = " \n\t\xe3\x80\x80"};
  EXPECT_EQ(RenderHelp(onlySpace), "");
  // The byte 0xFF is not valid UTF-8; trimming must stop there and remove only the space after it.
  CommandSpec invalidTail{.use = "x", .shortText = "ends in \xff "};
  EXPECT_EQ(RenderHelp(invalidTail), "ends in \xff\n\n");
  // A command without a description, not runnable, with only a command
  // that is not available: the usage piece still applies, with no listing.
  FixtureTree tree;
  EXPECT_EQ(RenderHelp(tree.empty), "Neither runnable nor a parent\n\n");
  CommandSpec parent{.use = "p"};
  AttachChild(parent, tree.empty);
  EXPECT_EQ(RenderHelp(parent), "Usage:\n");
}

TEST(HelpTest, FlagListAlignsUsageThreeColumnsAfterLongestLeftPart) {
  FlagTable table;
  FlagSpec flags[3];
  DefineBoolFlag(table, flags[0], "zeta", "z", false, "last");
  DefineBoolFlag(table, flags[1], "a-very-long-flag-name", "", false, "long");
  DefineBoolFlag(table, flags[2], "mid", "m", true, "middle");
  EXPECT_EQ(RenderFlagList(table),
            "      --a-very-long-flag-name   long\n"
            "  -m, --mid                     middle (default true)\n"
            "  -z, --zeta                    last\n");
  EXPECT_EQ(RenderFlagList(FlagTable{}), "");
}

TEST(HelpTest, UseLineKeepsAnExistingFlagsMark) {
  CommandSpec parent{.use = "p"};
  CommandSpec child{.use = "c [flags] x", .action = vo::testing::Succeed};
  AttachChild(parent, child);
  AddHelpToFlags(child);
  // Only the start is compared, since the section for the added help flag follows the use line.
  EXPECT_TRUE(RenderUsage(child).starts_with("Usage:\n  p c [flags] x\n")) << RenderUsage(child);
  ResetRunState(parent);
}

}  // namespace
}  // namespace vo::cli
