#include "internal/cli/completion/request.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/fixture_tree.h"

namespace vo::cli::completion {
namespace {

using vo::testing::FixtureTree;

struct Answer {
  std::string out;
  std::string err;
  std::optional<int> exitStatus;  // set when the request ended the process
};

struct ProcessEnded {
  int status;
};

[[noreturn]] void EndProcess(int status) { throw ProcessEnded{status}; }

// Runs a request over `root` as the dispatcher would: the request command
// attached, reached as `calledAs`, and detached again afterwards.
Answer RunRequest(CommandSpec& root, std::string_view calledAs, const Words& words,
                  const std::vector<std::string>& env = {}) {
  std::vector<const char*> entries;
  for (const std::string& entry : env) entries.push_back(entry.c_str());
  Words args = {calledAs};
  args.insert(args.end(), words.begin(), words.end());
  RequestCommandStorage storage;
  AttachCompletionRequestCommand(root, args, storage);
  storage.command.calledAs = calledAs;
  StringStream out;
  StringStream err;
  RunContext context{
      .args = args, .env = Environment(entries), .out = &out, .err = &err, .exitProcess = EndProcess};
  Answer answer;
  try {
    EXPECT_FALSE(AnswerRequest(storage.command, words, context));
  } catch (const ProcessEnded& ended) {
    answer.exitStatus = ended.status;
  }
  if (storage.command.parent != nullptr) DetachChild(*storage.command.parent, storage.command);
  answer.out = out.text();
  answer.err = err.text();
  return answer;
}

// A request that must not end the process.
Answer AnswerOver(CommandSpec& root, std::string_view calledAs, const Words& words,
                  const std::vector<std::string>& env = {}) {
  Answer answer = RunRequest(root, calledAs, words, env);
  EXPECT_EQ(answer.exitStatus, std::nullopt) << answer.err;
  return answer;
}

Answer AnswerOverFixture(std::string_view calledAs, const Words& words, const std::vector<std::string>& env = {}) {
  FixtureTree tree;
  return AnswerOver(tree.root, calledAs, words, env);
}

TEST(AnswerRequestTest, LinesAreCutAtLineFeedsAndActiveHelpCanBeDropped) {
  const std::string shown = "alpha\tthe first\nbeta\nalpine\n_activeHelp_ Pick a target\n:34\n";
  EXPECT_EQ(AnswerOverFixture("__complete", {"deploy", ""}).out, shown);
  EXPECT_EQ(AnswerOverFixture("__complete", {"deploy", ""}, {"APP_ACTIVE_HELP=0"}).out,
            "alpha\tthe first\nbeta\nalpine\n:34\n");
  EXPECT_EQ(AnswerOverFixture("__complete", {"deploy", ""}, {"APP_ACTIVE_HELP=false"}).out, shown);
  // Active help has no framework-wide setting.
  EXPECT_EQ(AnswerOverFixture("__complete", {"deploy", ""}, {"CMDTREE_ACTIVE_HELP=0"}).out, shown);
  EXPECT_EQ(AnswerOverFixture("__completeNoDesc", {"deploy", ""}).out,
            "alpha\nbeta\nalpine\n_activeHelp_ Pick a target\n:34\n");
  Answer answer = AnswerOverFixture("__complete", {"deploy", ""});
  EXPECT_EQ(answer.err, "Completion ended with directive: DirectiveNoSpace, DirectiveKeepOrder\n");
}

TEST(AnswerRequestTest, ErrorsAreLoggedAndTheAnswerStillWritten) {
  Answer answer = AnswerOverFixture("__complete", {"--nope="});
  EXPECT_EQ(answer.out, ":0\n");
  EXPECT_EQ(answer.err,
            "[Debug] [Error] Subcommand 'app' does not support flag 'nope'\n"
            "Completion ended with directive: DirectiveDefault\n");
}

TEST(AnswerRequestTest, AFailedDebugWriteEndsTheProcessBeforeTheAnswer) {
  FixtureTree tree;
  Answer answer = RunRequest(tree.root, "__complete", {"--nope="}, {"BASH_COMP_DEBUG_FILE=/dev/full"});
  EXPECT_EQ(answer.exitStatus, 1);
  EXPECT_EQ(answer.out, "");
  EXPECT_EQ(answer.err, "Error: write /dev/full: No space left on device\n");
}

TEST(AnswerRequestTest, HugeAndOddWordsKeepTheFormat) {
  std::string huge(1 << 20, 'd');
  Words words(20000, "deploy");
  words.push_back("\xff\t\n");
  EXPECT_EQ(AnswerOverFixture("__complete", words).out, ":0\n");
  EXPECT_EQ(AnswerOverFixture("__complete", {huge}).out, ":4\n");
  Answer longFlag = AnswerOverFixture("__complete", {"--" + huge + "="});
  EXPECT_EQ(longFlag.out, ":0\n");
  EXPECT_EQ(longFlag.err, "[Debug] [Error] Subcommand 'app' does not support flag '" + huge +
                              "'\nCompletion ended with directive: DirectiveDefault\n");
}

}  // namespace
}  // namespace vo::cli::completion
