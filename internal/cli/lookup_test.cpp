/*
 * Checks which words of a command line count as command names, and which command those names lead
 * to. The first two tests work on bare flag tables, where what matters is whether a flag word uses
 * up the word after it. The last one walks a fixture tree and compares the command reached, the
 * name it was called by and the words left for it.
 */
#include "internal/cli/lookup.h"

#include <gtest/gtest.h>

#include "tests/fixture_tree.h"

namespace vo::cli {
namespace {

// With an empty table "-h" is unknown, so {"-h", "x", "y"} gives up "x" as its value and leaves
// only "y". A word with "=" carries its own value and takes nothing, and "-é" is three bytes long
// and leaves the next word alone.
TEST(CommandWordsTest, FlagWordsTakeTheNextWordDuringLookup) {
  FlagTable table;  // no flags: the help flag is not there during lookup
  // A bool flag needs no value, so "x" after "--verbose" or "-v" stays a command word, while the
  // undefined "-q" still takes it.
  FlagTable withBool;
  FlagSpec verbose;
  DefineBoolFlag(withBool, verbose, "verbose", "v", false, "say more");
  struct Case {
    Words words;
    FlagTable* table;
    Words expected;
  };
  Case cases[] = {
      {.words = {"a", "b"}, .table = &table, .expected = {"a", "b"}},
      {.words = {"-h", "completion"}, .table = &table, .expected = {}},
      {.words = {"-h", "x", "y"}, .table = &table, .expected = {"y"}},
      {.words = {"--bogus", "x", "y", "z"}, .table = &table, .expected = {"y", "z"}},
      {.words = {"--bogus=1", "x"}, .table = &table, .expected = {"x"}},
      {.words = {"a", "--", "b"}, .table = &table, .expected = {"a"}},
      {.words = {"", "-", "-abc", "-=", "x"}, .table = &table, .expected = {"x"}},
      {.words = {"-\xc3\xa9", "completion"}, .table = &table, .expected = {"completion"}},
      {.words = {"--verbose", "x"}, .table = &withBool, .expected = {"x"}},
      {.words = {"-v", "x"}, .table = &withBool, .expected = {"x"}},
      {.words = {"-q", "x", "y"}, .table = &withBool, .expected = {"y"}},
      {.words = {"x", "--help"}, .table = &table, .expected = {"x"}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(CommandWords(c.words, *c.table), c.expected);
    // The shortcut must agree with the full list: no value exactly when the list is empty,
    // otherwise its front.
    std::optional<std::string_view> first = FirstCommandWord(c.words, *c.table);
    EXPECT_EQ(first.has_value(), !c.expected.empty());
    if (first) {
      EXPECT_EQ(*first, c.expected.front());
    }
  }
}

// The unknown "-x" takes the first "deploy" as its value, so the second one is removed; the one
// after "--" is out of reach.
TEST(CommandWordsTest, RemovesOnlyTheFirstWordOfItsOwn) {
  FlagTable table;
  Words words = {"-x", "deploy", "deploy", "--", "deploy"};
  RemoveCommandWord(words, table, "deploy");
  EXPECT_EQ(words, (Words{"-x", "deploy", "--", "deploy"}));
  Words afterEnd = {"--", "deploy"};
  RemoveCommandWord(afterEnd, table, "deploy");
  EXPECT_EQ(afterEnd, (Words{"--", "deploy"}));
}

TEST(FindCommandTest, FollowsNamesAndAliasesExactly) {
  struct Case {
    Words words;
    // A pointer to member, because each case builds its own tree and the command has no address
    // yet when the table is written.
    CommandSpec testing::FixtureTree::*target;
    std::string_view calledAs;
    Words left;
  };
  Case cases[] = {
      {.words = {"deploy", "x"}, .target = &testing::FixtureTree::deploy, .calledAs = "deploy", .left = {"x"}},
      {.words = {"dep", "--force", "x"},
       .target = &testing::FixtureTree::deploy,
       .calledAs = "dep",
       .left = {"--force", "x"}},
      {.words = {"--verbose", "d", "x"},
       .target = &testing::FixtureTree::deploy,
       .calledAs = "d",
       .left = {"--verbose", "x"}},
      {.words = {"config", "get"}, .target = &testing::FixtureTree::configGet, .calledAs = "get", .left = {}},
      {.words = {"config", "set", "a"}, .target = &testing::FixtureTree::configSet, .calledAs = "set", .left = {"a"}},
      {.words = {"config", "extra", "get"},
       .target = &testing::FixtureTree::config,
       .calledAs = "config",
       .left = {"extra", "get"}},
      {.words = {"Deploy"}, .target = &testing::FixtureTree::root, .calledAs = "", .left = {"Deploy"}},
      {.words = {"depl"}, .target = &testing::FixtureTree::root, .calledAs = "", .left = {"depl"}},
      // The name ends at the first blank of the use line, which no name holds.
      {.words = {"deploy [target]"},
       .target = &testing::FixtureTree::root,
       .calledAs = "",
       .left = {"deploy [target]"}},
      {.words = {"deploy "}, .target = &testing::FixtureTree::root, .calledAs = "", .left = {"deploy "}},
      {.words = {"-x", "deploy"}, .target = &testing::FixtureTree::root, .calledAs = "", .left = {"-x", "deploy"}},
  };
  for (Case& c : cases) {
    // The name used is stored in the command itself, so a shared tree could carry it from one case
    // into the next.
    testing::FixtureTree tree;
    LookupResult result = FindCommand(tree.root, c.words);
    // The failure message reads the first word, so every case needs at least one.
    EXPECT_EQ(result.target, &(tree.*c.target)) << c.words.front();
    EXPECT_EQ(result.target->calledAs, c.calledAs);
    EXPECT_EQ(result.words, c.left);
  }
}

}  // namespace
}  // namespace vo::cli
