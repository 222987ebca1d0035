/*
 * Checks what a completion request offers, end to end through ComputeCandidates and, on its own,
 * the step that ties a word to a flag. Most tests are tables whose rows hold the words of a
 * request, the last being the one to complete, and the expected outcome; a shared helper runs
 * them. The rows compare no error kind or target command, so one test checks those apart.
 */
#include "internal/cli/completion/candidates.h"

#include <gtest/gtest.h>

#include <span>

#include "tests/fixture_tree.h"

namespace vo::cli::completion {
namespace {

using vo::testing::FixtureTree;

// A field left out expects no candidates, the default directive or no error. `words` needs at
// least one word, as ComputeCandidates reads words.back().
struct ComputeCase {
  Words words;
  std::vector<std::string> candidates = {};
  CompletionDirective directive = DirectiveDefault;
  std::string error = {};
};

// Each case on a fresh tree: a request leaves flag values on its target.
void ExpectCandidates(std::span<const ComputeCase> cases) {
  for (const ComputeCase& c : cases) {
    std::string shown;
    for (std::string_view word : c.words) shown += " [" + std::string(word) + "]";
    SCOPED_TRACE(shown);
    FixtureTree tree;
    CandidateResult result = ComputeCandidates(tree.root, c.words, Environment());
    EXPECT_EQ(result.candidates, c.candidates);
    EXPECT_EQ(result.directive, c.directive);
    EXPECT_EQ(result.error ? result.error->message : "", c.error);
  }
}

// Expected whatever the prefix, even "-". It must stay above kAllTargets, which copies it during
// initialization.
const std::string kActiveHelp = "_activeHelp_ Pick a target";
// Neither sorted nor trimmed: the completer's order, the line break and the blank description must
// come through unchanged.
const std::vector<std::string> kAllTargets = {"alpha\tthe first\nsecond line", "beta", "alpine\t ", kActiveHelp};
constexpr CompletionDirective kTargetsDirective = DirectiveNoSpace | DirectiveKeepOrder;

TEST(ComputeCandidatesTest, OffersAvailableSubcommandsInNameOrder) {
  const ComputeCase cases[] = {
      // The hidden and the unavailable children never; a miss still says "no files".
      {.words = {""},
       .candidates = {"config\tConfigure things", "deploy\tDeploy things"},
       .directive = DirectiveNoFileComp},
      {.words = {"d"}, .candidates = {"deploy\tDeploy things"}, .directive = DirectiveNoFileComp},
      {.words = {"x"}, .directive = DirectiveNoFileComp},
      {.words = {"config", ""}, .candidates = {"get\tShow a setting"}, .directive = DirectiveNoFileComp},
      // A flag given on the line stops subcommand candidates.
      {.words = {"--verbose", ""}},
  };
  ExpectCandidates(cases);
}

TEST(ComputeCandidatesTest, OffersFlagNamesNotGivenYetLongBeforeShort) {
  // "-" begins both forms of a flag, "--v" only the long one. In the third row the parse marks -v
  // as changed, which drops both forms of --verbose.
  const ComputeCase cases[] = {
      {.words = {"-"},
       .candidates = {"--help\thelp for app", "-h\thelp for app", "--quiet\tbe quiet", "--verbose\tsay more",
                      "-v\tsay more"},
       .directive = DirectiveNoFileComp},
      {.words = {"--v"}, .candidates = {"--verbose\tsay more"}, .directive = DirectiveNoFileComp},
      {.words = {"-v", "-"},
       .candidates = {"--help\thelp for app", "-h\thelp for app", "--quiet\tbe quiet"},
       .directive = DirectiveNoFileComp},
      // A hidden flag is never offered, even when named exactly.
      {.words = {"--s"}, .directive = DirectiveNoFileComp},
  };
  ExpectCandidates(cases);
}

TEST(ComputeCandidatesTest, PositionalWordsGoToTheArgsCompleter) {
  // How "--" shows: for "deploy -- -" the parse with an extra "--" leaves one positional word and
  // the plain parse none, so flag completion goes off and "-" reaches the completer.
  const ComputeCase cases[] = {
      {.words = {"dep", ""}, .candidates = kAllTargets, .directive = kTargetsDirective},
      {.words = {"deploy", "al"},
       .candidates = {"alpha\tthe first\nsecond line", "alpine\t ", kActiveHelp},
       .directive = kTargetsDirective},
      {.words = {"deploy", "beta", ""}},
      // A boolean flag in the previous word takes no value: positional again.
      {.words = {"deploy", "--force", "b"}, .candidates = {"beta", kActiveHelp}, .directive = kTargetsDirective},
      {.words = {"deploy", "-f", "b"}, .candidates = {"beta", kActiveHelp}, .directive = kTargetsDirective},
      // After "--" a dash word is positional, and a missing flag is no error.
      {.words = {"deploy", "--", "-"}, .candidates = {kActiveHelp}, .directive = kTargetsDirective},
      {.words = {"deploy", "--", "--nope="}, .candidates = {kActiveHelp}, .directive = kTargetsDirective},
      // "--=" names no flag: the word to complete is what follows the "=".
      {.words = {"deploy", "--="}, .candidates = kAllTargets, .directive = kTargetsDirective},
  };
  ExpectCandidates(cases);
}

TEST(ComputeCandidatesTest, EqualsFormsNameAValueFlagThatCompletesNothing) {
  // In a "-x=" form only the letter before "=" counts: "-xf=t" finds f and ignores x, and "-abc="
  // reports c. The word being completed is not parsed, so "--h=" does not count as help given.
  const ComputeCase cases[] = {
      {.words = {"deploy", "--force="}},
      {.words = {"deploy", "-f="}},
      {.words = {"deploy", "-xf=t"}},
      {.words = {"deploy", "--h="}},
      {.words = {"deploy", "--nope="}, .error = "Subcommand 'deploy' does not support flag 'nope'"},
      {.words = {"deploy", "-abc="}, .error = "Subcommand 'deploy' does not support flag 'c'"},
  };
  ExpectCandidates(cases);
}

TEST(ComputeCandidatesTest, HelpOrABadFlagEndsTheRequest) {
  // Help counts once its flag is changed, so "--help=false" ends the request too. In the last row
  // FindValueFlag also reports an error, but the parse error is returned first.
  const ComputeCase cases[] = {
      {.words = {"deploy", "-h", ""}, .directive = DirectiveNoFileComp},
      {.words = {"deploy", "--help=false", "a"}, .directive = DirectiveNoFileComp},
      {.words = {"deploy", "--bogus", "x", ""},
       .error = "Error while parsing flags from args [--bogus x]: unknown flag: --bogus"},
      {.words = {"deploy", "--bogus", ""},
       .error = "Error while parsing flags from args [--bogus]: unknown flag: --bogus"},
  };
  ExpectCandidates(cases);
}

TEST(ComputeCandidatesTest, AMissingFlagKeepsItsKindAndTarget) {
  FixtureTree tree;
  CandidateResult result = ComputeCandidates(tree.root, {"--nope="}, Environment());
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, ErrorKind::kFlagNotSupported);
  EXPECT_EQ(result.targetCommand, &tree.root);
}

TEST(FindValueFlagTest, NamesTheFlagFromTheWordOrThePreviousWord) {
  FixtureTree tree;
  AddHelpToFlags(tree.deploy);
  ValueFlagResult equals = FindValueFlag(tree.deploy, {"a"}, "--force=tr");
  EXPECT_EQ(equals.valueFlag, FlagByName(tree.deploy.flags, "force"));
  EXPECT_EQ(equals.toComplete, "tr");
  EXPECT_EQ(equals.wordsToParse, Words{"a"});
  // --force takes no value from the next word, so it goes back into wordsToParse; without it the
  // parse would not mark the flag as changed.
  ValueFlagResult previous = FindValueFlag(tree.deploy, {"a", "--force"}, "x");
  EXPECT_EQ(previous.valueFlag, nullptr);
  EXPECT_EQ(previous.wordsToParse, (Words{"a", "--force"}));
  ValueFlagResult unknownPrevious = FindValueFlag(tree.deploy, {"a", "-q"}, "x");
  ASSERT_TRUE(unknownPrevious.error);
  EXPECT_EQ(unknownPrevious.error->message, "Subcommand 'deploy' does not support flag 'q'");
  EXPECT_EQ(unknownPrevious.wordsToParse, (Words{"a", "-q"}));
  // Only the last remaining word can name the flag, so the unknown --x goes unreported here, and
  // "--" is too short to have the form of a flag.
  ValueFlagResult notAFlag = FindValueFlag(tree.deploy, {"--x=1", "--"}, "");
  EXPECT_EQ(notAFlag.valueFlag, nullptr);
  EXPECT_FALSE(notAFlag.error);
  EXPECT_EQ(notAFlag.wordsToParse, (Words{"--x=1", "--"}));
}

}  // namespace
}  // namespace vo::cli::completion
