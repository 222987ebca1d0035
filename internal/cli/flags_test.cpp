/*
 * Parses lists of words against a small table of bool flags and checks the values, positional
 * words, error texts and changed marks that result. The fixture defines the flags, and the tests
 * reach them again through the table. A parse keeps the marks of an earlier one, so the
 * table-driven test resets the table before each case. The last test counts allocations around
 * single parses of growing input, to hold the heap work to linear growth.
 */
#include "internal/cli/flags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/allocation_counter.h"
#include "tests/expected_texts.h"

namespace vo::cli {
namespace {

using vo::testing::Allocations;
using vo::testing::AllocationsSoFar;
using vo::testing::InvalidBoolMessage;

// The defaults describe a successful parse that sets nothing, so a row names only what differs.
// Flag values and positional words are compared in failing rows too, which pins down how far a
// parse got before its error.
struct ParseCase {
  Words words;
  std::string error = {};  // empty: the parse succeeds
  bool help = false;
  bool verbose = false;
  Words positional = {};
};

class ParseFlagWordsTest : public ::testing::Test {
 protected:
  ParseFlagWordsTest() {
    DefineBoolFlag(table, flags[0], "help", "h", false, "help for x");
    DefineBoolFlag(table, flags[1], "verbose", "v", false, "say more");
    DefineBoolFlag(table, flags[2], "no-descriptions", "", false, "disable completion descriptions");
  }
  ~ParseFlagWordsTest() override { ResetFlags(table); }
  FlagTable table;
  // The constructor fills three of the four; the last is left for the test that defines a flag of
  // its own.
  FlagSpec flags[4];
};

TEST_F(ParseFlagWordsTest, WordsSetValuesAndPositionalsOrFailWithTheirMessage) {
  // A group of shorthands is applied letter by letter, and its error quotes what is left of the
  // group: "-help" sets help, then stops at 'e' with "-elp", while "-xh" stops before it reaches
  // help. A rest that starts with "test." is passed over, alone or after a letter. In the last row
  // the byte 0xC3 is shown as the character U+00C3 in UTF-8, while the quoted rest keeps its raw
  // bytes.
  const ParseCase cases[] = {
      {.words = {}},
      {.words = {"--help"}, .help = true},
      {.words = {"--help=true"}, .help = true},
      {.words = {"--help=1"}, .help = true},
      {.words = {"--help=T"}, .help = true},
      {.words = {"-h=t"}, .help = true},
      {.words = {"-h", "--help=False"}},
      {.words = {"-h", "-h=0"}},
      {.words = {"-hv"}, .help = true, .verbose = true},
      {.words = {"-hh"}, .help = true},
      {.words = {"a", "-v", "", "-", "b"}, .verbose = true, .positional = {"a", "", "-", "b"}},
      {.words = {"--", "-h", "--bogus", "--"}, .positional = {"-h", "--bogus", "--"}},
      {.words = {"x", "--", ""}, .positional = {"x", ""}},
      {.words = {"-test.v"}},
      {.words = {"-test."}},
      {.words = {"-htest.v"}, .help = true},
      {.words = {"-vtest.x", "y"}, .verbose = true, .positional = {"y"}},
      {.words = {"-hx"}, .error = "unknown shorthand flag: 'x' in -x", .help = true},
      {.words = {"-xh"}, .error = "unknown shorthand flag: 'x' in -xh"},
      {.words = {"-help"}, .error = "unknown shorthand flag: 'e' in -elp", .help = true},
      {.words = {"-h="}, .error = "unknown shorthand flag: '=' in -=", .help = true},
      {.words = {"--h"}, .error = "unknown flag: --h"},
      {.words = {"--Help"}, .error = "unknown flag: --Help"},
      {.words = {"--bogus=1=2"}, .error = "unknown flag: --bogus"},
      {.words = {"---x"}, .error = "bad flag syntax: ---x"},
      {.words = {"--=x"}, .error = "bad flag syntax: --=x"},
      {.words = {"--help=maybe"}, .error = InvalidBoolMessage("\"maybe\"", "-h, --help")},
      {.words = {"--help=tRUE"}, .error = InvalidBoolMessage("\"tRUE\"", "-h, --help")},
      {.words = {"--help=yes"}, .error = InvalidBoolMessage("\"yes\"", "-h, --help")},
      {.words = {"--help="}, .error = InvalidBoolMessage("\"\"", "-h, --help")},
      {.words = {"-h=false=x"}, .error = InvalidBoolMessage("\"false=x\"", "-h, --help")},
      {.words = {"--no-descriptions=maybe"}, .error = InvalidBoolMessage("\"maybe\"", "--no-descriptions")},
      // Values applied before the failure stay set.
      {.words = {"-v", "a", "--bogus", "b"}, .error = "unknown flag: --bogus", .verbose = true, .positional = {"a"}},
      {.words = {"-\xc3\xa9"}, .error = "unknown shorthand flag: '\xc3\x83' in -\xc3\xa9"},
  };
  for (const ParseCase& c : cases) {
    // The rows share one table, so a value set by one row would otherwise show up in the next;
    // `fresh` is a reference to that table, not a copy.
    ResetFlags(table);
    FlagTable& fresh = table;
    std::string shown;
    for (std::string_view word : c.words) shown += " [" + std::string(word) + "]";
    SCOPED_TRACE(shown);
    MaybeError error = ParseFlagWords(fresh, c.words);
    EXPECT_EQ(error ? error->message : "", c.error);
    EXPECT_EQ(FlagByName(fresh, "help")->value, c.help);
    EXPECT_EQ(FlagByName(fresh, "verbose")->value, c.verbose);
    EXPECT_EQ(fresh.positionalWords.Get(), c.positional);
  }
}

TEST_F(ParseFlagWordsTest, ChangedOnlyAfterAnAcceptedValue) {
  DefineBoolFlag(table, flags[3], "force", "f", false, "skip checks");
  EXPECT_FALSE(ParseFlagWords(table, {"--force"}));
  EXPECT_TRUE(FlagByName(table, "force")->value);
  EXPECT_TRUE(FlagByName(table, "force")->changed);
  // A true result here means that an error came back; the rejected text must leave the flag
  // unmarked.
  EXPECT_TRUE(ParseFlagWords(table, {"--verbose=maybe"}));
  EXPECT_FALSE(FlagByName(table, "verbose")->changed);
  // Marks of an earlier parse stay; positional words start afresh.
  EXPECT_FALSE(ParseFlagWords(table, {"p"}));
  EXPECT_TRUE(FlagByName(table, "force")->changed);
  EXPECT_EQ(table.positionalWords.Get(), Words{"p"});
}

TEST_F(ParseFlagWordsTest, TableListsByNameAndLooksUpExactly) {
  std::vector<FlagSpec*> listed = OwnFlags(table);
  // Stops the test on a wrong count, since the lines below index the list. The fixture defined
  // verbose before no-descriptions, so the expected order is by name, not by definition.
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]->name, "help");
  EXPECT_EQ(listed[1]->name, "no-descriptions");
  EXPECT_EQ(listed[2]->name, "verbose");
  EXPECT_EQ(FlagByShorthand(table, 'v')->name, "verbose");
  EXPECT_EQ(FlagByShorthand(table, 'n'), nullptr);
  EXPECT_EQ(FlagByName(table, "Help"), nullptr);
  EXPECT_EQ(FlagByName(table, "no-descriptions")->noOptDefault, "true");
  EXPECT_EQ(FlagByName(table, "no-descriptions")->defaultText, "false");
}

// The heap work of one parse: allocations and bytes, from the call on.
Allocations ParseWork(FlagTable& table, const std::vector<std::string>& texts, MaybeError& error) {
  // The words are built and the old positional words released before the first count, so that only
  // the parse itself is measured.
  const Words words(texts.begin(), texts.end());
  table.positionalWords.Release();
  Allocations before = AllocationsSoFar();
  error = ParseFlagWords(table, words);
  Allocations after = AllocationsSoFar();
  return {.count = after.count - before.count, .bytes = after.bytes - before.bytes};
}

// Long groups of letters, many words, and a long unknown group, at sizes
// that grow 10 and 100 times: the heap work may grow as much, with room for
// the doubling of a growing vector, and no more. A parse that copied the rest
// of a group at each letter, or the words so far at each word, does 100 and
// 10,000 times the work.
TEST_F(ParseFlagWordsTest, LongGroupsAndManyWordsStayLinear) {
  using Texts = std::vector<std::string>;
  const auto group = [](size_t n) { return Texts{"-" + std::string(n, 'h')}; };
  const auto many = [](size_t n) { return Texts(n, "word"); };
  const auto unknown = [](size_t n) { return Texts{"-" + std::string(n, 'x')}; };
  struct Case {
    const char* name;
    std::function<Texts(size_t)> make;
    bool fails;
  };
  for (const Case& c : {Case{"group", group, false}, Case{"many", many, false}, Case{"unknown", unknown, true}}) {
    SCOPED_TRACE(c.name);
    constexpr size_t kBase = 1000;
    MaybeError error;
    Allocations base = ParseWork(table, c.make(kBase), error);
    for (size_t factor : {size_t{10}, size_t{100}}) {
      SCOPED_TRACE(factor);
      Allocations grown = ParseWork(table, c.make(kBase * factor), error);
      EXPECT_EQ(static_cast<bool>(error), c.fails);
      // The limit scales with the base run: 20 allocations at 1,000 would allow 3 * 10 * 20 + 64 =
      // 664 at 10,000. The added constants leave some room when the base run allocates little or
      // nothing.
      EXPECT_LE(grown.count, 3 * factor * base.count + 64);
      EXPECT_LE(grown.bytes, 3 * factor * base.bytes + 4096);
    }
  }

  MaybeError error;
  ParseWork(table, many(100000), error);
  EXPECT_FALSE(error);
  EXPECT_EQ(table.positionalWords.size(), 100000u);
  Texts word = unknown(1 << 20);
  ParseWork(table, word, error);
  // Must stop the test on failure, because the next line dereferences the error. The message has
  // to hold the whole word, a dash and 1,048,576 letters, without shortening it.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message.size(), std::string("unknown shorthand flag: 'x' in ").size() + word[0].size());
}

}  // namespace
}  // namespace vo::cli
