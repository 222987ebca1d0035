#include "internal/cli/flags.h"

#include <gtest/gtest.h>

namespace vo::cli {
namespace {

struct ParseCase {
  Words words;
  std::string error;  // empty: the parse succeeds
  bool help;
  bool verbose;
  Words positional;
};

class ParseFlagWordsTest : public ::testing::Test {
 protected:
  ParseFlagWordsTest() {
    DefineBoolFlag(table, "help", "h", false, "help for x");
    DefineBoolFlag(table, "verbose", "v", false, "say more");
    DefineBoolFlag(table, "no-descriptions", "", false, "disable completion descriptions");
  }
  FlagTable table;
};

TEST_F(ParseFlagWordsTest, Cases) {
  const std::string invalid = "invalid argument ";
  const ParseCase cases[] = {
      {{}, "", false, false, {}},
      {{"--help"}, "", true, false, {}},
      {{"--help=true"}, "", true, false, {}},
      {{"--help=1"}, "", true, false, {}},
      {{"--help=T"}, "", true, false, {}},
      {{"-h=t"}, "", true, false, {}},
      {{"-h", "--help=False"}, "", false, false, {}},
      {{"-h", "-h=0"}, "", false, false, {}},
      {{"-hv"}, "", true, true, {}},
      {{"-hh"}, "", true, false, {}},
      {{"a", "-v", "", "-", "b"}, "", false, true, {"a", "", "-", "b"}},
      {{"--", "-h", "--bogus", "--"}, "", false, false, {"-h", "--bogus", "--"}},
      {{"x", "--", ""}, "", false, false, {"x", ""}},
      {{"-test.v"}, "", false, false, {}},
      {{"-test."}, "", false, false, {}},
      {{"-htest.v"}, "", true, false, {}},
      {{"-vtest.x", "y"}, "", false, true, {"y"}},
      {{"-hx"}, "unknown shorthand flag: 'x' in -x", true, false, {}},
      {{"-xh"}, "unknown shorthand flag: 'x' in -xh", false, false, {}},
      {{"-help"}, "unknown shorthand flag: 'e' in -elp", true, false, {}},
      {{"-h="}, "unknown shorthand flag: '=' in -=", true, false, {}},
      {{"--h"}, "unknown flag: --h", false, false, {}},
      {{"--Help"}, "unknown flag: --Help", false, false, {}},
      {{"--bogus=1=2"}, "unknown flag: --bogus", false, false, {}},
      {{"---x"}, "bad flag syntax: ---x", false, false, {}},
      {{"--=x"}, "bad flag syntax: --=x", false, false, {}},
      {{"--help=maybe"}, invalid + "\"maybe\" for \"-h, --help\" flag: ParseBoolText: parsing \"maybe\": invalid syntax",
       false, false, {}},
      {{"--help=tRUE"}, invalid + "\"tRUE\" for \"-h, --help\" flag: ParseBoolText: parsing \"tRUE\": invalid syntax",
       false, false, {}},
      {{"--help=yes"}, invalid + "\"yes\" for \"-h, --help\" flag: ParseBoolText: parsing \"yes\": invalid syntax",
       false, false, {}},
      {{"--help="}, invalid + "\"\" for \"-h, --help\" flag: ParseBoolText: parsing \"\": invalid syntax", false,
       false, {}},
      {{"-h=false=x"}, invalid + "\"false=x\" for \"-h, --help\" flag: ParseBoolText: parsing \"false=x\": invalid syntax",
       false, false, {}},
      {{"--no-descriptions=maybe"},
       invalid + "\"maybe\" for \"--no-descriptions\" flag: ParseBoolText: parsing \"maybe\": invalid syntax", false,
       false, {}},
      // Values applied before the failure stay set.
      {{"-v", "a", "--bogus", "b"}, "unknown flag: --bogus", false, true, {"a"}},
      {{"-\xc3\xa9"}, "unknown shorthand flag: '\xc3\x83' in -\xc3\xa9", false, false, {}},
  };
  for (const ParseCase& c : cases) {
    FlagTable fresh = table;
    std::string shown;
    for (std::string_view word : c.words) shown += " [" + std::string(word) + "]";
    SCOPED_TRACE(shown);
    MaybeError error = ParseFlagWords(fresh, c.words);
    EXPECT_EQ(error ? error->message : "", c.error);
    EXPECT_EQ(FlagByName(fresh, "help")->value, c.help);
    EXPECT_EQ(FlagByName(fresh, "verbose")->value, c.verbose);
    EXPECT_EQ(fresh.positionalWords, c.positional);
  }
}

TEST_F(ParseFlagWordsTest, ChangedOnlyAfterAnAcceptedValue) {
  DefineBoolFlag(table, "force", "f", false, "skip checks");
  EXPECT_FALSE(ParseFlagWords(table, {"--force"}));
  EXPECT_TRUE(FlagByName(table, "force")->value);
  EXPECT_TRUE(FlagByName(table, "force")->changed);
  EXPECT_TRUE(ParseFlagWords(table, {"--verbose=maybe"}));
  EXPECT_FALSE(FlagByName(table, "verbose")->changed);
  // Marks of an earlier parse stay; positional words start afresh.
  EXPECT_FALSE(ParseFlagWords(table, {"p"}));
  EXPECT_TRUE(FlagByName(table, "force")->changed);
  EXPECT_EQ(table.positionalWords, Words{"p"});
}

TEST_F(ParseFlagWordsTest, TableListsByNameAndLooksUpExactly) {
  ASSERT_EQ(table.flags.size(), 3u);
  EXPECT_EQ(table.flags[0].name, "help");
  EXPECT_EQ(table.flags[1].name, "no-descriptions");
  EXPECT_EQ(table.flags[2].name, "verbose");
  EXPECT_EQ(FlagByShorthand(table, 'v')->name, "verbose");
  EXPECT_EQ(FlagByShorthand(table, 'n'), nullptr);
  EXPECT_EQ(FlagByName(table, "Help"), nullptr);
  EXPECT_EQ(FlagByName(table, "no-descriptions")->noOptDefault, "true");
  EXPECT_EQ(FlagByName(table, "no-descriptions")->defaultText, "false");
}

TEST_F(ParseFlagWordsTest, LongGroupsAndManyWordsStayLinear) {
  // Ten thousand letters in one group, and a hundred thousand words.
  Words group = {};
  std::string letters = "-" + std::string(10000, 'h');
  group.push_back(letters);
  EXPECT_FALSE(ParseFlagWords(table, group));
  Words many(100000, "word");
  EXPECT_FALSE(ParseFlagWords(table, many));
  EXPECT_EQ(table.positionalWords.size(), 100000u);
  std::string unknown = "-" + std::string(1 << 20, 'x');
  MaybeError error = ParseFlagWords(table, {unknown});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message.size(), std::string("unknown shorthand flag: 'x' in ").size() + unknown.size());
}

}  // namespace
}  // namespace vo::cli
