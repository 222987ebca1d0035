// Runs the built vo with exact argument vectors and compares the exact bytes
// of standard output, standard error and the exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/expected_texts.h"
#include "tests/test_support.h"

namespace vo::testing {
namespace {

// Reads in binary mode so that no byte is translated before the exact comparison. A file that
// cannot be opened yields an empty string and no error of its own, so a wrong name shows up as a
// mismatch against the generated script.
std::string Golden(const std::string& name) {
  std::ifstream file(std::string(VO_SOURCE_DIR) + "/tests/golden/" + name + ".golden", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// There is no environment here: these runs use RunVo's default options, and DescriptionSettings,
// which needs variables, calls RunVo itself. A case that leaves out, err and status alone expects
// silence and success.
struct Invocation {
  std::vector<std::string> args;
  std::string out = {};
  std::string err = {};
  int status = 0;
};

// All three results are checked even if the first differs, so one failing case shows its output,
// its error text and its status together.
void ExpectRun(const Invocation& invocation) {
  std::string shown;
  for (const std::string& arg : invocation.args) shown += " [" + arg + "]";
  // The trace lives until the function returns, so it labels the three checks below with the words
  // of this run. Without it, a failure inside a table of cases would not say which one it was.
  SCOPED_TRACE("vo" + shown);
  RunResult result = RunVo(invocation.args);
  EXPECT_EQ(result.out, invocation.out);
  EXPECT_EQ(result.err, invocation.err);
  EXPECT_EQ(result.status, invocation.status);
}

// The root has nothing to run, so plain words end in its help with status 0. That includes
// "Completion" and "compl": command names match by exact case and full length. A word after "--"
// counts as plain too, even when it looks like a flag.
TEST(ProcessTest, RootInvocations) {
  // Short groups are read letter by letter, and an error quotes what is left: in "-help" the h is
  // accepted, then e fails, giving 'e' in -elp. The failing letter is one byte taken as a
  // character, so the first byte of "\xc3\xa9" is reported as U+00C3, written "\xc3\x83", while
  // the quoted rest keeps its raw bytes. "-h=0" carries a value, but "-h=" has none, so there "="
  // is read as the next letter.
  const Invocation cases[] = {
      {.args = {}, .out = kRootHelp},
      {.args = {"foo", "bar"}, .out = kRootHelp},
      {.args = {"help"}, .out = kRootHelp},
      {.args = {"-h"}, .out = kRootHelp},
      {.args = {"--help"}, .out = kRootHelp},
      {.args = {"-hh"}, .out = kRootHelp},
      {.args = {"--help=false"}, .out = kRootHelp},
      {.args = {"-h=0"}, .out = kRootHelp},
      {.args = {"--", "--bogus"}, .out = kRootHelp},
      {.args = {"-h", "completion"}, .out = kRootHelp},
      {.args = {"--help", "completion"}, .out = kRootHelp},
      {.args = {"Completion"}, .out = kRootHelp},
      {.args = {"compl"}, .out = kRootHelp},
      {.args = {"comp"}, .out = kRootHelp},
      {.args = {""}, .out = kRootHelp},
      {.args = {"-"}, .out = kRootHelp},
      {.args = {"-test.v"}, .out = kRootHelp},
      {.args = {"-test."}, .out = kRootHelp},
      {.args = {"-htest.v"}, .out = kRootHelp},
      {.args = {"\xff\xfe", "\xc3"}, .out = kRootHelp},
      {.args = {"--bogus"}, .err = ErrorOutput("unknown flag: --bogus", kRootUsage), .status = 1},
      {.args = {"--bogus=1"}, .err = ErrorOutput("unknown flag: --bogus", kRootUsage), .status = 1},
      {.args = {"-x"}, .err = ErrorOutput("unknown shorthand flag: 'x' in -x", kRootUsage), .status = 1},
      {.args = {"-xh"}, .err = ErrorOutput("unknown shorthand flag: 'x' in -xh", kRootUsage), .status = 1},
      {.args = {"-hx"}, .err = ErrorOutput("unknown shorthand flag: 'x' in -x", kRootUsage), .status = 1},
      {.args = {"-help"}, .err = ErrorOutput("unknown shorthand flag: 'e' in -elp", kRootUsage), .status = 1},
      {.args = {"--h"}, .err = ErrorOutput("unknown flag: --h", kRootUsage), .status = 1},
      {.args = {"--Help"}, .err = ErrorOutput("unknown flag: --Help", kRootUsage), .status = 1},
      {.args = {"-h="}, .err = ErrorOutput("unknown shorthand flag: '=' in -=", kRootUsage), .status = 1},
      {.args = {"---x"}, .err = ErrorOutput("bad flag syntax: ---x", kRootUsage), .status = 1},
      {.args = {"--=x"}, .err = ErrorOutput("bad flag syntax: --=x", kRootUsage), .status = 1},
      {.args = {"-\xc3\xa9"},
       .err = ErrorOutput("unknown shorthand flag: '\xc3\x83' in -\xc3\xa9", kRootUsage),
       .status = 1},
      {.args = {"-\xff"}, .err = ErrorOutput("unknown shorthand flag: '\xc3\xbf' in -\xff", kRootUsage), .status = 1},
      {.args = {"-\x01"}, .err = ErrorOutput("unknown shorthand flag: '\\x01' in -\x01", kRootUsage), .status = 1},
      {.args = {"--help=maybe"},
       .err = ErrorOutput(InvalidBoolMessage("\"maybe\"", "-h, --help"), kRootUsage),
       .status = 1},
      {.args = {"--help=tRUE"},
       .err = ErrorOutput(InvalidBoolMessage("\"tRUE\"", "-h, --help"), kRootUsage),
       .status = 1},
      {.args = {"--help="}, .err = ErrorOutput(InvalidBoolMessage("\"\"", "-h, --help"), kRootUsage), .status = 1},
      {.args = {"-h=false=x"},
       .err = ErrorOutput(InvalidBoolMessage("\"false=x\"", "-h, --help"), kRootUsage),
       .status = 1},
      {.args = {"--help=true=x"},
       .err = ErrorOutput(InvalidBoolMessage("\"true=x\"", "-h, --help"), kRootUsage),
       .status = 1},
      {.args = {"--bogus", "completion"}, .err = ErrorOutput("unknown flag: --bogus", kRootUsage), .status = 1},
      {.args = {"--bogus", "__complete", "x"}, .err = ErrorOutput("unknown flag: --bogus", kRootUsage), .status = 1},
      {.args = {"--help=\xff"},
       .err = ErrorOutput(InvalidBoolMessage("\"\\xff\"", "-h, --help"), kRootUsage),
       .status = 1},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

// Spells the text out literally, without ErrorOutput or kRootUsage. The other error cases build
// their expectation from those two, so a mistake in them could go unnoticed if it matched the
// program's.
TEST(ProcessTest, BogusFlagStandardErrorLineByLine) {
  RunResult result = RunVo({"--bogus"});
  // The message appears twice, prefixed before the usage and bare after it, with a blank line
  // between.
  EXPECT_EQ(result.err,
            "Error: unknown flag: --bogus\n"
            "Usage:\n"
            "\n"
            "Flags:\n"
            "  -h, --help   help for vo\n"
            "\n"
            "unknown flag: --bogus\n");
}

// A word that is no shell gives completion's help and ends the search, so "extra bash" does not
// reach bash. Once a shell is found, a further word is an error that names the first surplus one:
// "a b" complains about "a", and an empty word counts as well.
TEST(ProcessTest, CompletionCommandInvocations) {
  // --no-descriptions belongs to the shells and not to completion, so it is unknown when it comes
  // before "bash", and after "--" it is just a surplus word. "-\xc3\xa9 completion" fails with
  // completion's usage, because the command after that flag is still found, unlike in "--bogus
  // completion", which shows the root's. A false help flag such as "-h=0" leaves the script to be
  // written as usual.
  const Invocation cases[] = {
      {.args = {"completion"}, .out = kCompletionHelp},
      {.args = {"completion", "bsh"}, .out = kCompletionHelp},
      {.args = {"completion", "extra", "bash"}, .out = kCompletionHelp},
      {.args = {"completion", "--help"}, .out = kCompletionHelp},
      {.args = {"completion", "-h"}, .out = kCompletionHelp},
      {.args = {"completion", "bash", "--help"}, .out = kBashHelp},
      {.args = {"completion", "bash", "-h", "extra"}, .out = kBashHelp},
      {.args = {"completion", "--bogus"}, .err = ErrorOutput("unknown flag: --bogus", kCompletionUsage), .status = 1},
      {.args = {"completion", "--no-descriptions", "bash"},
       .err = ErrorOutput("unknown flag: --no-descriptions", kCompletionUsage),
       .status = 1},
      {.args = {"-\xc3\xa9", "completion"},
       .err = ErrorOutput("unknown shorthand flag: '\xc3\x83' in -\xc3\xa9", kCompletionUsage),
       .status = 1},
      {.args = {"completion", "bash", "extra"},
       .err = ErrorOutput("unknown command \"extra\" for \"vo completion bash\"", kBashUsage),
       .status = 1},
      {.args = {"completion", "bash", "a", "b"},
       .err = ErrorOutput("unknown command \"a\" for \"vo completion bash\"", kBashUsage),
       .status = 1},
      {.args = {"completion", "bash", ""},
       .err = ErrorOutput("unknown command \"\" for \"vo completion bash\"", kBashUsage),
       .status = 1},
      {.args = {"completion", "bash", "--", "--no-descriptions"},
       .err = ErrorOutput("unknown command \"--no-descriptions\" for \"vo completion bash\"", kBashUsage),
       .status = 1},
      {.args = {"completion", "zsh", "--no-descriptions=maybe"},
       .err = ErrorOutput(InvalidBoolMessage("\"maybe\"", "--no-descriptions"), ShellUsage("zsh")),
       .status = 1},
      {.args = {"completion", "fish", "\xff"},
       .err = ErrorOutput("unknown command \"\\xff\" for \"vo completion fish\"", ShellUsage("fish")),
       .status = 1},
      {.args = {"completion", "powershell", "--bogus"},
       .err = ErrorOutput("unknown flag: --bogus", ShellUsage("powershell")),
       .status = 1},
      {.args = {"completion", "bash"}, .out = Golden("bash")},
      {.args = {"completion", "bash", "-h=0"}, .out = Golden("bash")},
      {.args = {"completion", "bash", "--no-descriptions"}, .out = Golden("bash-no-descriptions")},
      {.args = {"completion", "zsh", "--no-descriptions"}, .out = Golden("zsh-no-descriptions")},
      {.args = {"completion", "zsh", "--no-descriptions=false"}, .out = Golden("zsh")},
      {.args = {"completion", "fish"}, .out = Golden("fish")},
      {.args = {"completion", "powershell", "--no-descriptions=1"}, .out = Golden("powershell-no-descriptions")},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

// bash's help is among the completion command's invocations.
TEST(ProcessTest, ShellHelpTexts) {
  // These commands share their shape but not their text, so each shell is compared with its own
  // constant.
  const Invocation cases[] = {
      {.args = {"completion", "zsh", "--help"}, .out = kZshHelp},
      {.args = {"completion", "fish", "-h"}, .out = kFishHelp},
      {.args = {"completion", "powershell", "-h"}, .out = kPowerShellHelp},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

// Every accepted spelling of true and false, on a flag of a runnable
// command, where the value decides what is written.
TEST(ProcessTest, BooleanSpellingsOnAFlag) {
  // A true value shows the help instead of running the command. The accepted mixed-case form is a
  // leading capital only; "tRUE" is refused in RootInvocations.
  for (const char* text : {"1", "t", "T", "true", "TRUE", "True"}) {
    ExpectRun({.args = {"completion", "bash", std::string("--help=") + text}, .out = kBashHelp});
  }
  // A false value must act as if the flag were not given, so the full script is expected.
  for (const char* text : {"0", "f", "F", "false", "FALSE", "False"}) {
    ExpectRun({.args = {"completion", "bash", std::string("--help=") + text}, .out = Golden("bash")});
  }
}

// Requests answer with status 0 even when the words cannot be parsed; the reason then goes to
// standard error and the answer is ":0". Only a request with no word at all fails with status 1,
// since the word to complete must be present even if it is empty.
TEST(ProcessTest, CompletionRequests) {
  // Both spellings of a flag are offered as separate candidates. The same answer is expected when
  // the request itself begins with another __complete.
  const std::string rootFlags = "--help\thelp for vo\n-h\thelp for vo\n:4\n";
  const std::string tooFewWords = ErrorOutput("requires at least 1 arg(s), only received 0", kRequestUsage);
  // The root does not offer completion as a candidate, although it can be run, so "comp" gives
  // ":0". Below it, candidates are narrowed by prefix: "z" leaves zsh and "x" leaves nothing, but
  // still with ":4". A flag already given is not offered again, so after --no-descriptions only
  // the help flag remains, and after "--" a dash no longer brings up flags. In "-abc=" the flag
  // looked up is the last letter, c.
  const Invocation cases[] = {
      {.args = {"__complete", ""}, .out = ":0\n", .err = kNoteDefault},
      {.args = {"__complete", "comp"}, .out = ":0\n", .err = kNoteDefault},
      {.args = {"__complete", "completion"}, .out = ":0\n", .err = kNoteDefault},
      {.args = {"__complete", "-"}, .out = rootFlags, .err = kNoteNoFile},
      {.args = {"__complete", "--h"}, .out = "--help\thelp for vo\n:4\n", .err = kNoteNoFile},
      {.args = {"__complete", "-h"}, .out = "-h\thelp for vo\n:4\n", .err = kNoteNoFile},
      {.args = {"__complete", "-h", ""}, .out = ":4\n", .err = kNoteNoFile},
      {.args = {"__complete", "--help", ""}, .out = ":4\n", .err = kNoteNoFile},
      {.args = {"__complete", "--help=false", ""}, .out = ":4\n", .err = kNoteNoFile},
      {.args = {"__complete", "--help="}, .out = ":0\n", .err = kNoteDefault},
      {.args = {"__complete", "__complete", "-"}, .out = rootFlags, .err = kNoteNoFile},
      {.args = {"__complete", "--foo", ""},
       .out = ":0\n",
       .err = "[Debug] [Error] Error while parsing flags from args [--foo]: unknown flag: --foo\n" + kNoteDefault},
      {.args = {"__complete", "--x="}, .out = ":0\n", .err = kFlagXLogLine + kNoteDefault},
      {.args = {"__complete", "-abc="},
       .out = ":0\n",
       .err = "[Debug] [Error] Subcommand 'vo' does not support flag 'c'\n" + kNoteDefault},
      {.args = {"__complete", "--h="}, .out = ":0\n", .err = kNoteDefault},
      {.args = {"__complete"}, .err = tooFewWords, .status = 1},
      {.args = {"__completeNoDesc"}, .err = tooFewWords, .status = 1},
      {.args = {"__complete", "completion", ""}, .out = kShellCandidatesAnswer, .err = kNoteNoFile},
      {.args = {"__complete", "completion", "z"},
       .out = "zsh\tGenerate the autocompletion script for zsh\n:4\n",
       .err = kNoteNoFile},
      {.args = {"__complete", "completion", "x"}, .out = ":4\n", .err = kNoteNoFile},
      {.args = {"__complete", "completion", "bash", ""}, .out = ":4\n", .err = kNoteNoFile},
      {.args = {"__complete", "completion", "bash", "-"},
       .out = "--help\thelp for bash\n-h\thelp for bash\n--no-descriptions\tdisable completion descriptions\n:4\n",
       .err = kNoteNoFile},
      {.args = {"__complete", "completion", "bash", "--no-descriptions", "-"},
       .out = "--help\thelp for bash\n-h\thelp for bash\n:4\n",
       .err = kNoteNoFile},
      {.args = {"__complete", "completion", "bash", "--", "-"}, .out = ":4\n", .err = kNoteNoFile},
      {.args = {"__complete", "completion", "bash", "--", "--x="}, .out = ":4\n", .err = kNoteNoFile},
      {.args = {"__completeNoDesc", "completion", ""}, .out = kShellNamesAnswer, .err = kNoteNoFile},
      {.args = {"__complete", "completion", "\xff\n\t"}, .out = ":4\n", .err = kNoteNoFile},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

// The VO_ variable decides first, and the CMDTREE_ one counts only when the former is unset or
// empty: with "T" and "0" the descriptions stay, with "" and "False" they go. A value that is no
// boolean, such as "yes", leaves them on.
TEST(ProcessTest, DescriptionSettings) {
  struct Setting {
    std::vector<std::string> env;
    // Whether the answer should carry descriptions, which selects one of the two expected texts
    // below.
    bool descriptions;
  };
  const Setting settings[] = {
      {.env = {"VO_COMPLETION_DESCRIPTIONS=false"}, .descriptions = false},
      {.env = {"VO_COMPLETION_DESCRIPTIONS=0"}, .descriptions = false},
      {.env = {"VO_COMPLETION_DESCRIPTIONS=true"}, .descriptions = true},
      {.env = {"VO_COMPLETION_DESCRIPTIONS=yes"}, .descriptions = true},
      {.env = {"CMDTREE_COMPLETION_DESCRIPTIONS=F"}, .descriptions = false},
      {.env = {"VO_COMPLETION_DESCRIPTIONS=", "CMDTREE_COMPLETION_DESCRIPTIONS=False"}, .descriptions = false},
      {.env = {"VO_COMPLETION_DESCRIPTIONS=T", "CMDTREE_COMPLETION_DESCRIPTIONS=0"}, .descriptions = true},
  };
  for (const Setting& setting : settings) {
    // Takes the first variable as the label, so each setting must hold at least one entry.
    SCOPED_TRACE(setting.env.front());
    // The request is the variant with descriptions, so only the environment can be what removes
    // them.
    RunResult result = RunVo({"__complete", "completion", ""}, {.env = setting.env});
    EXPECT_EQ(result.out, setting.descriptions ? kShellCandidatesAnswer : kShellNamesAnswer);
  }
}

// Only words that begin "-test." are a test runner's flags; other words
// that begin with those letters are ordinary shorthand groups.
TEST(ProcessTest, WordsLikeTestRunnerFlagsWithoutTheDotAreErrors) {
  // Pairs the word given with the part that the error quotes.
  struct Case {
    std::string word;
    std::string rest;  // the letters from the unknown one on
  };
  // "-test" fails at its first letter, so all of "test" is quoted. In "-htest" the h is a known
  // flag and is consumed first, which leaves the same "test".
  for (const Case& c : {Case{"-test", "test"}, Case{"-testv", "testv"}, Case{"-htest", "test"}}) {
    SCOPED_TRACE(c.word);
    RunResult result = RunVo({c.word});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, ErrorOutput("unknown shorthand flag: 't' in -" + c.rest, kRootUsage));
  }
}

}  // namespace
}  // namespace vo::testing
