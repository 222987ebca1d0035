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
  RunContext context{.args = args, .env = Environment(entries), .out = &out, .err = &err, .exitProcess = EndProcess};
  Answer answer;
  try {
    EXPECT_FALSE(AnswerRequest(storage.command, words, context));
  } catch (const ProcessEnded& ended) {
    answer.exitStatus = ended.status;
  }
  ResetRunState(root);
  ResetRunState(storage.command);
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

// What a completer that passes on other people's names and texts may give,
// and the line that the answer shows for it, with and without descriptions.
struct ShownCase {
  std::string_view given;
  std::string_view shown;
  std::string_view shownWithoutDescriptions;
};

using namespace std::string_view_literals;
#define REPLACED "\xef\xbf\xbd"

constexpr ShownCase kShownCases[] = {
    // A value stays exactly as given, whatever it holds.
    {.given = "esc\x1b[2J\tclears\x1b[2J the screen",
     .shown = "esc\x1b[2J\tclears^[[2J the screen",
     .shownWithoutDescriptions = "esc\x1b[2J"},
    {.given = "raw\x01\x7f\xff", .shown = "raw\x01\x7f\xff", .shownWithoutDescriptions = "raw\x01\x7f\xff"},
    // In a description a TAB is a blank, other C0 controls and DEL are in
    // caret form.
    {.given = "tabs\tone\ttwo\t\tthree", .shown = "tabs\tone two  three", .shownWithoutDescriptions = "tabs"},
    {.given = "ends\ta\0b\x1f"
              "c\x7f"
              "d\re"sv,
     .shown = "ends\ta^@b^_c^?d^Me",
     .shownWithoutDescriptions = "ends"},
    // C1 controls and bytes that are not valid UTF-8 (a stray continuation,
    // an overlong form, a surrogate, a cut sequence) become U+FFFD, each.
    {.given = "c1\t\xc2\x9b"
              "31m\xc2\x80\xc2\x9f"
              "end\xc2\xa0.",
     .shown = "c1\t" REPLACED "31m" REPLACED REPLACED "end\xc2\xa0.",
     .shownWithoutDescriptions = "c1"},
    {.given = "bad\t\x80x\xc0\xafy\xed\xa0\x80z\xe2\x82",
     .shown = "bad\t" REPLACED "x" REPLACED REPLACED "y" REPLACED REPLACED REPLACED "z" REPLACED REPLACED,
     .shownWithoutDescriptions = "bad"},
    {.given = "caf\xc3\xa9\tna\xc3\xafve \xe2\x9c\x93 \xf0\x9f\x9a\x80",
     .shown = "caf\xc3\xa9\tna\xc3\xafve \xe2\x9c\x93 \xf0\x9f\x9a\x80",
     .shownWithoutDescriptions = "caf\xc3\xa9"},
    // Found wherever it sits in a long printable run.
    {.given = "run\t01234567\x1b"
              "89abcdefghijklm\x7f",
     .shown = "run\t01234567^[89abcdefghijklm^?",
     .shownWithoutDescriptions = "run"},
    // The text of an active-help entry, TABs included.
    {.given = "_activeHelp_ \x1b]0;title\x07\tnext",
     .shown = "_activeHelp_ ^[]0;title^G next",
     .shownWithoutDescriptions = "_activeHelp_ ^[]0;title^G"},
    // Blanks, TABs and non-ASCII white space go at both ends. Descriptions
    // are dropped first, so a leading TAB leaves no value.
    {.given = " \xe3\x80\x80\xc2\xa0gamma\tthe third \xe2\x80\x83\t",
     .shown = "gamma\tthe third",
     .shownWithoutDescriptions = "gamma"},
    {.given = "\t \xe2\x80\x83\tdelta\xc2\xa0", .shown = "delta", .shownWithoutDescriptions = ""},
};

#undef REPLACED

Completions GivenTexts(const CompletionContext&) {
  Completions completions;
  completions.directive = DirectiveNoFileComp;
  for (const ShownCase& row : kShownCases) completions.candidates.emplace_back(row.given);
  return completions;
}

TEST(AnswerRequestTest, DescriptionsAndActiveHelpAreShownAsPrintableTextAndValuesExactly) {
  CommandSpec root{.use = "app"};
  CommandSpec show{.use = "show", .argsCompleter = GivenTexts, .action = vo::testing::Succeed};
  AttachChild(root, show);
  std::string shown;
  std::string shownWithoutDescriptions;
  for (const ShownCase& row : kShownCases) {
    shown.append(row.shown).append("\n");
    shownWithoutDescriptions.append(row.shownWithoutDescriptions).append("\n");
  }
  EXPECT_EQ(AnswerOver(root, "__complete", {"show", ""}).out, shown + ":4\n");
  EXPECT_EQ(AnswerOver(root, "__completeNoDesc", {"show", ""}).out, shownWithoutDescriptions + ":4\n");
}

}  // namespace
}  // namespace vo::cli::completion
