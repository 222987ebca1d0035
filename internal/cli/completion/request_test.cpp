#include "internal/cli/completion/request.h"

#include <gtest/gtest.h>

#include "tests/fixture_tree.h"

namespace vo::cli::completion {
namespace {

using vo::testing::FixtureTree;

struct Answer {
  std::string out;
  std::string err;
};

// Runs a request over the fixture tree as the dispatcher would.
class FixtureRequest {
 public:
  explicit FixtureRequest(std::vector<std::string> env = {}) : envTexts_(std::move(env)) {
    for (const std::string& entry : envTexts_) envEntries_.push_back(entry.c_str());
  }

  CandidateResult Compute(const Words& words) {
    Words args = {"__complete"};
    args.insert(args.end(), words.begin(), words.end());
    AttachCompletionRequestCommand(tree_.root, args, storage_);
    storage_.command.calledAs = "__complete";
    return ComputeCandidates(storage_.command, words);
  }

  Answer AnswerAs(std::string_view calledAs, const Words& words) {
    Words args = {calledAs};
    args.insert(args.end(), words.begin(), words.end());
    AttachCompletionRequestCommand(tree_.root, args, storage_);
    storage_.command.calledAs = calledAs;
    StringStream out;
    StringStream err;
    RunContext context{args, Environment(envEntries_), &out, &err, nullptr};
    EXPECT_FALSE(AnswerRequest(storage_.command, words, context));
    return {out.text(), err.text()};
  }

  FixtureTree& tree() { return tree_; }

 private:
  FixtureTree tree_;
  RequestCommandStorage storage_;
  std::vector<std::string> envTexts_;
  std::vector<const char*> envEntries_;
};

struct ComputeCase {
  Words words;
  std::vector<std::string> candidates;
  CompletionDirective directive;
  std::string error;
};

TEST(ComputeCandidatesTest, FixtureTree) {
  const std::string activeHelp = "_activeHelp_ Pick a target";
  const ComputeCase cases[] = {
      // Subcommands of the root, sorted; the hidden and the unavailable ones never.
      {{""}, {"config\tConfigure things", "deploy\tDeploy things"}, DirectiveNoFileComp, ""},
      {{"d"}, {"deploy\tDeploy things"}, DirectiveNoFileComp, ""},
      {{"x"}, {}, DirectiveNoFileComp, ""},
      {{"config", ""}, {"get\tShow a setting"}, DirectiveNoFileComp, ""},
      // A flag given on the line stops subcommand candidates.
      {{"--verbose", ""}, {}, DirectiveDefault, ""},
      // Flag names: hidden and already given ones are left out; long before short.
      {{"-"},
       {"--help\thelp for app", "-h\thelp for app", "--quiet\tbe quiet", "--verbose\tsay more", "-v\tsay more"},
       DirectiveNoFileComp, ""},
      {{"--v"}, {"--verbose\tsay more"}, DirectiveNoFileComp, ""},
      {{"-v", "-"}, {"--help\thelp for app", "-h\thelp for app", "--quiet\tbe quiet"}, DirectiveNoFileComp, ""},
      {{"--s"}, {}, DirectiveNoFileComp, ""},
      // The positional argsCompleter of an alias-reached command.
      {{"dep", ""},
       {"alpha\tthe first\nsecond line", "beta", "alpine\t ", activeHelp},
       DirectiveNoSpace | DirectiveKeepOrder, ""},
      {{"deploy", "al"}, {"alpha\tthe first\nsecond line", "alpine\t ", activeHelp},
       DirectiveNoSpace | DirectiveKeepOrder, ""},
      {{"deploy", "beta", ""}, {}, DirectiveDefault, ""},
      // A boolean flag in the previous word takes no value: positional again.
      {{"deploy", "--force", "b"}, {"beta", activeHelp}, DirectiveNoSpace | DirectiveKeepOrder, ""},
      {{"deploy", "-f", "b"}, {"beta", activeHelp}, DirectiveNoSpace | DirectiveKeepOrder, ""},
      // After "--" a dash word is positional, and a missing flag is no error.
      {{"deploy", "--", "-"}, {activeHelp}, DirectiveNoSpace | DirectiveKeepOrder, ""},
      {{"deploy", "--", "--nope="}, {activeHelp}, DirectiveNoSpace | DirectiveKeepOrder, ""},
      // The "=" forms name a value flag; booleans have no value completer.
      {{"deploy", "--force="}, {}, DirectiveDefault, ""},
      {{"deploy", "-f="}, {}, DirectiveDefault, ""},
      {{"deploy", "-xf=t"}, {}, DirectiveDefault, ""},
      {{"deploy", "--h="}, {}, DirectiveDefault, ""},
      {{"deploy", "--nope="}, {}, DirectiveDefault, "Subcommand 'deploy' does not support flag 'nope'"},
      {{"deploy", "-abc="}, {}, DirectiveDefault, "Subcommand 'deploy' does not support flag 'c'"},
      // "--=" names no flag: the word to complete is what follows the "=".
      {{"deploy", "--="}, {"alpha\tthe first\nsecond line", "beta", "alpine\t ", activeHelp},
       DirectiveNoSpace | DirectiveKeepOrder, ""},
      // Help given in any form ends the request.
      {{"deploy", "-h", ""}, {}, DirectiveNoFileComp, ""},
      {{"deploy", "--help=false", "a"}, {}, DirectiveNoFileComp, ""},
      // A bad flag before the word, and an unknown previous flag word.
      {{"deploy", "--bogus", "x", ""}, {}, DirectiveDefault,
       "Error while parsing flags from args [--bogus x]: unknown flag: --bogus"},
      {{"deploy", "--bogus", ""}, {}, DirectiveDefault,
       "Error while parsing flags from args [--bogus]: unknown flag: --bogus"},
  };
  for (const ComputeCase& c : cases) {
    std::string shown;
    for (std::string_view word : c.words) shown += " [" + std::string(word) + "]";
    SCOPED_TRACE(shown);
    FixtureRequest request;
    CandidateResult result = request.Compute(c.words);
    EXPECT_EQ(result.candidates, c.candidates);
    EXPECT_EQ(result.directive, c.directive);
    EXPECT_EQ(result.error ? result.error->message : "", c.error);
  }
}

TEST(ComputeCandidatesTest, FlagNotSupportedKeepsItsIdentity) {
  FixtureRequest request;
  CandidateResult result = request.Compute({"--nope="});
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, ErrorKind::kFlagNotSupported);
  EXPECT_EQ(result.targetCommand, &request.tree().root);
}

TEST(FindValueFlagTest, WordFormsAndPreviousWords) {
  FixtureTree tree;
  AddHelpToFlags(tree.deploy);
  ValueFlagResult equals = FindValueFlag(tree.deploy, {"a"}, "--force=tr");
  EXPECT_EQ(equals.valueFlag, FlagByName(tree.deploy.flags, "force"));
  EXPECT_EQ(equals.toComplete, "tr");
  EXPECT_EQ(equals.wordsToParse, Words{"a"});
  ValueFlagResult previous = FindValueFlag(tree.deploy, {"a", "--force"}, "x");
  EXPECT_EQ(previous.valueFlag, nullptr);
  EXPECT_EQ(previous.wordsToParse, (Words{"a", "--force"}));
  ValueFlagResult unknownPrevious = FindValueFlag(tree.deploy, {"a", "-q"}, "x");
  ASSERT_TRUE(unknownPrevious.error);
  EXPECT_EQ(unknownPrevious.error->message, "Subcommand 'deploy' does not support flag 'q'");
  EXPECT_EQ(unknownPrevious.wordsToParse, (Words{"a", "-q"}));
  ValueFlagResult notAFlag = FindValueFlag(tree.deploy, {"--x=1", "--"}, "");
  EXPECT_EQ(notAFlag.valueFlag, nullptr);
  EXPECT_FALSE(notAFlag.error);
  EXPECT_EQ(notAFlag.wordsToParse, (Words{"--x=1", "--"}));
}

TEST(AnswerRequestTest, LinesAreCutAtLineFeedsAndTrimmedAndActiveHelpCanBeDropped) {
  const std::string shown = "alpha\tthe first\nbeta\nalpine\n_activeHelp_ Pick a target\n:34\n";
  EXPECT_EQ(FixtureRequest().AnswerAs("__complete", {"deploy", ""}).out, shown);
  EXPECT_EQ(FixtureRequest({"APP_ACTIVE_HELP=0"}).AnswerAs("__complete", {"deploy", ""}).out,
            "alpha\tthe first\nbeta\nalpine\n:34\n");
  EXPECT_EQ(FixtureRequest({"APP_ACTIVE_HELP=false"}).AnswerAs("__complete", {"deploy", ""}).out, shown);
  // Active help has no framework-wide setting.
  EXPECT_EQ(FixtureRequest({"CMDTREE_ACTIVE_HELP=0"}).AnswerAs("__complete", {"deploy", ""}).out, shown);
  EXPECT_EQ(FixtureRequest().AnswerAs("__completeNoDesc", {"deploy", ""}).out,
            "alpha\nbeta\nalpine\n_activeHelp_ Pick a target\n:34\n");
  Answer answer = FixtureRequest().AnswerAs("__complete", {"deploy", ""});
  EXPECT_EQ(answer.err, "Completion ended with directive: DirectiveNoSpace, DirectiveKeepOrder\n");
}

TEST(AnswerRequestTest, ErrorsAreLoggedAndTheAnswerStillWritten) {
  Answer answer = FixtureRequest().AnswerAs("__complete", {"--nope="});
  EXPECT_EQ(answer.out, ":0\n");
  EXPECT_EQ(answer.err,
            "[Debug] [Error] Subcommand 'app' does not support flag 'nope'\n"
            "Completion ended with directive: DirectiveDefault\n");
}

TEST(AnswerRequestTest, HugeAndOddWordsKeepTheFormat) {
  std::string huge(1 << 20, 'd');
  Words words(20000, "deploy");
  words.push_back("\xff\t\n");
  Answer answer = FixtureRequest().AnswerAs("__complete", words);
  EXPECT_EQ(answer.out, ":0\n");
  Answer longWord = FixtureRequest().AnswerAs("__complete", {huge});
  EXPECT_EQ(longWord.out, ":4\n");
  Answer longFlag = FixtureRequest().AnswerAs("__complete", {"--" + huge + "="});
  EXPECT_EQ(longFlag.out, ":0\n");
  EXPECT_EQ(longFlag.err.size(), std::string("[Debug] [Error] Subcommand 'app' does not support flag ''\n").size() +
                                     huge.size() + std::string("Completion ended with directive: DirectiveDefault\n").size());
}

TEST(EnvVarNameTest, UpperCasesAndReplacesOtherCharacters) {
  EXPECT_EQ(EnvVarName("vo", "ACTIVE_HELP"), "VO_ACTIVE_HELP");
  EXPECT_EQ(EnvVarName("my-tool", "ACTIVE_HELP"), "MY_TOOL_ACTIVE_HELP");
  EXPECT_EQ(EnvVarName("t\xc3\xa9.v2", "x"), "T__V2_X");
}

}  // namespace
}  // namespace vo::cli::completion
