#include "internal/cli/lookup.h"

#include <gtest/gtest.h>

#include "tests/fixture_tree.h"

namespace vo::cli {
namespace {

TEST(CommandWordsTest, FlagWordsTakeTheNextWordDuringLookup) {
  FlagTable table;  // no flags: the help flag is not there during lookup
  FlagTable withBool;
  DefineBoolFlag(withBool, "verbose", "v", false, "say more");
  struct Case {
    Words words;
    FlagTable* table;
    Words expected;
  };
  Case cases[] = {
      {{"a", "b"}, &table, {"a", "b"}},
      {{"-h", "completion"}, &table, {}},
      {{"-h", "x", "y"}, &table, {"y"}},
      {{"--bogus", "x", "y", "z"}, &table, {"y", "z"}},
      {{"--bogus=1", "x"}, &table, {"x"}},
      {{"a", "--", "b"}, &table, {"a"}},
      {{"", "-", "-abc", "-=", "x"}, &table, {"x"}},
      {{"-\xc3\xa9", "completion"}, &table, {"completion"}},
      {{"--verbose", "x"}, &withBool, {"x"}},
      {{"-v", "x"}, &withBool, {"x"}},
      {{"-q", "x", "y"}, &withBool, {"y"}},
      {{"x", "--help"}, &table, {"x"}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(CommandWords(c.words, *c.table), c.expected);
    std::optional<std::string_view> first = FirstCommandWord(c.words, *c.table);
    EXPECT_EQ(first.has_value(), !c.expected.empty());
    if (first) {
      EXPECT_EQ(*first, c.expected.front());
    }
  }
}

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
    CommandSpec testing::FixtureTree::*target;
    std::string_view calledAs;
    Words left;
  };
  Case cases[] = {
      {{"deploy", "x"}, &testing::FixtureTree::deploy, "deploy", {"x"}},
      {{"dep", "--force", "x"}, &testing::FixtureTree::deploy, "dep", {"--force", "x"}},
      {{"--verbose", "d", "x"}, &testing::FixtureTree::deploy, "d", {"--verbose", "x"}},
      {{"config", "get"}, &testing::FixtureTree::configGet, "get", {}},
      {{"config", "set", "a"}, &testing::FixtureTree::configSet, "set", {"a"}},
      {{"config", "extra", "get"}, &testing::FixtureTree::config, "config", {"extra", "get"}},
      {{"Deploy"}, &testing::FixtureTree::root, "", {"Deploy"}},
      {{"depl"}, &testing::FixtureTree::root, "", {"depl"}},
      {{"-x", "deploy"}, &testing::FixtureTree::root, "", {"-x", "deploy"}},
  };
  for (Case& c : cases) {
    testing::FixtureTree tree;
    LookupResult result = FindCommand(tree.root, c.words);
    EXPECT_EQ(result.target, &(tree.*c.target)) << c.words.front();
    EXPECT_EQ(result.target->calledAs, c.calledAs);
    EXPECT_EQ(result.words, c.left);
  }
}

}  // namespace
}  // namespace vo::cli
