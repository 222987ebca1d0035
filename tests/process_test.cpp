// Runs the built vo with exact argument vectors and compares the exact bytes
// of standard output, standard error and the exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/expected_texts.h"
#include "tests/test_support.h"

namespace vo::testing {
namespace {

std::string Golden(const std::string& name) {
  std::ifstream file(std::string(VO_SOURCE_DIR) + "/tests/golden/" + name + ".golden", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

const std::string kMaybeCause = "ParseBoolText: parsing \"maybe\": invalid syntax";

struct Invocation {
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

void ExpectRun(const Invocation& invocation) {
  std::string shown;
  for (const std::string& arg : invocation.args) shown += " [" + arg + "]";
  SCOPED_TRACE("vo" + shown);
  RunResult result = RunVo(invocation.args);
  EXPECT_EQ(result.out, invocation.out);
  EXPECT_EQ(result.err, invocation.err);
  EXPECT_EQ(result.status, invocation.status);
}

TEST(ProcessTest, RootInvocations) {
  const Invocation cases[] = {
      {{}, kRootHelp, "", 0},
      {{"foo", "bar"}, kRootHelp, "", 0},
      {{"help"}, kRootHelp, "", 0},
      {{"-h"}, kRootHelp, "", 0},
      {{"--help"}, kRootHelp, "", 0},
      {{"-hh"}, kRootHelp, "", 0},
      {{"--help=false"}, kRootHelp, "", 0},
      {{"-h=0"}, kRootHelp, "", 0},
      {{"--", "--bogus"}, kRootHelp, "", 0},
      {{"-h", "completion"}, kRootHelp, "", 0},
      {{"--help", "completion"}, kRootHelp, "", 0},
      {{"Completion"}, kRootHelp, "", 0},
      {{"compl"}, kRootHelp, "", 0},
      {{"comp"}, kRootHelp, "", 0},
      {{""}, kRootHelp, "", 0},
      {{"-"}, kRootHelp, "", 0},
      {{"-test.v"}, kRootHelp, "", 0},
      {{"-test."}, kRootHelp, "", 0},
      {{"-htest.v"}, kRootHelp, "", 0},
      {{"\xff\xfe", "\xc3"}, kRootHelp, "", 0},
      {{"--bogus"}, "", ErrorOutput("unknown flag: --bogus", kRootUsage), 1},
      {{"--bogus=1"}, "", ErrorOutput("unknown flag: --bogus", kRootUsage), 1},
      {{"-x"}, "", ErrorOutput("unknown shorthand flag: 'x' in -x", kRootUsage), 1},
      {{"-xh"}, "", ErrorOutput("unknown shorthand flag: 'x' in -xh", kRootUsage), 1},
      {{"-hx"}, "", ErrorOutput("unknown shorthand flag: 'x' in -x", kRootUsage), 1},
      {{"-help"}, "", ErrorOutput("unknown shorthand flag: 'e' in -elp", kRootUsage), 1},
      {{"--h"}, "", ErrorOutput("unknown flag: --h", kRootUsage), 1},
      {{"--Help"}, "", ErrorOutput("unknown flag: --Help", kRootUsage), 1},
      {{"-h="}, "", ErrorOutput("unknown shorthand flag: '=' in -=", kRootUsage), 1},
      {{"---x"}, "", ErrorOutput("bad flag syntax: ---x", kRootUsage), 1},
      {{"--=x"}, "", ErrorOutput("bad flag syntax: --=x", kRootUsage), 1},
      {{"-\xc3\xa9"}, "", ErrorOutput("unknown shorthand flag: '\xc3\x83' in -\xc3\xa9", kRootUsage), 1},
      {{"-\xff"}, "", ErrorOutput("unknown shorthand flag: '\xc3\xbf' in -\xff", kRootUsage), 1},
      {{"-\x01"}, "", ErrorOutput("unknown shorthand flag: '\\x01' in -\x01", kRootUsage), 1},
      {{"--help=maybe"}, "", ErrorOutput("invalid argument \"maybe\" for \"-h, --help\" flag: " + kMaybeCause, kRootUsage), 1},
      {{"--help=tRUE"}, "",
       ErrorOutput("invalid argument \"tRUE\" for \"-h, --help\" flag: ParseBoolText: parsing \"tRUE\": invalid syntax",
                   kRootUsage), 1},
      {{"--help="}, "",
       ErrorOutput("invalid argument \"\" for \"-h, --help\" flag: ParseBoolText: parsing \"\": invalid syntax", kRootUsage),
       1},
      {{"-h=false=x"}, "",
       ErrorOutput("invalid argument \"false=x\" for \"-h, --help\" flag: ParseBoolText: parsing \"false=x\": invalid syntax",
                   kRootUsage), 1},
      {{"--help=true=x"}, "",
       ErrorOutput("invalid argument \"true=x\" for \"-h, --help\" flag: ParseBoolText: parsing \"true=x\": invalid syntax",
                   kRootUsage), 1},
      {{"--bogus", "completion"}, "", ErrorOutput("unknown flag: --bogus", kRootUsage), 1},
      {{"--bogus", "__complete", "x"}, "", ErrorOutput("unknown flag: --bogus", kRootUsage), 1},
      {{"--help=\xff"}, "",
       ErrorOutput("invalid argument \"\\xff\" for \"-h, --help\" flag: ParseBoolText: parsing \"\\xff\": invalid syntax",
                   kRootUsage), 1},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

TEST(ProcessTest, BogusFlagStandardErrorLineByLine) {
  RunResult result = RunVo({"--bogus"});
  EXPECT_EQ(result.err,
            "Error: unknown flag: --bogus\n"
            "Usage:\n"
            "\n"
            "Flags:\n"
            "  -h, --help   help for vo\n"
            "\n"
            "unknown flag: --bogus\n");
}

TEST(ProcessTest, CompletionCommandInvocations) {
  const Invocation cases[] = {
      {{"completion"}, kCompletionHelp, "", 0},
      {{"completion", "bsh"}, kCompletionHelp, "", 0},
      {{"completion", "extra", "bash"}, kCompletionHelp, "", 0},
      {{"completion", "--help"}, kCompletionHelp, "", 0},
      {{"completion", "-h"}, kCompletionHelp, "", 0},
      {{"completion", "bash", "--help"}, kBashHelp, "", 0},
      {{"completion", "bash", "-h", "extra"}, kBashHelp, "", 0},
      {{"completion", "--bogus"}, "", ErrorOutput("unknown flag: --bogus", kCompletionUsage), 1},
      {{"completion", "--no-descriptions", "bash"}, "", ErrorOutput("unknown flag: --no-descriptions", kCompletionUsage), 1},
      {{"-\xc3\xa9", "completion"}, "", ErrorOutput("unknown shorthand flag: '\xc3\x83' in -\xc3\xa9", kCompletionUsage), 1},
      {{"completion", "bash", "extra"}, "",
       ErrorOutput("unknown command \"extra\" for \"vo completion bash\"", kBashUsage), 1},
      {{"completion", "bash", ""}, "", ErrorOutput("unknown command \"\" for \"vo completion bash\"", kBashUsage), 1},
      {{"completion", "bash", "--", "--no-descriptions"}, "",
       ErrorOutput("unknown command \"--no-descriptions\" for \"vo completion bash\"", kBashUsage), 1},
      {{"completion", "zsh", "--no-descriptions=maybe"}, "",
       ErrorOutput("invalid argument \"maybe\" for \"--no-descriptions\" flag: " + kMaybeCause, ShellUsage("zsh")), 1},
      {{"completion", "fish", "\xff"}, "",
       ErrorOutput("unknown command \"\\xff\" for \"vo completion fish\"", ShellUsage("fish")), 1},
      {{"completion", "powershell", "--bogus"}, "", ErrorOutput("unknown flag: --bogus", ShellUsage("powershell")), 1},
      {{"completion", "bash"}, Golden("bash"), "", 0},
      {{"completion", "bash", "-h=0"}, Golden("bash"), "", 0},
      {{"completion", "bash", "--no-descriptions"}, Golden("bash-no-descriptions"), "", 0},
      {{"completion", "zsh", "--no-descriptions"}, Golden("zsh-no-descriptions"), "", 0},
      {{"completion", "zsh", "--no-descriptions=false"}, Golden("zsh"), "", 0},
      {{"completion", "fish"}, Golden("fish"), "", 0},
      {{"completion", "powershell", "--no-descriptions=1"}, Golden("powershell-no-descriptions"), "", 0},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

TEST(ProcessTest, ShellHelpTexts) {
  for (const char* shell : {"zsh", "fish", "powershell"}) {
    RunResult result = RunVo({"completion", shell, "--help"});
    EXPECT_TRUE(result.out.ends_with("\n\n" + ShellUsage(shell))) << result.out;
    EXPECT_TRUE(result.out.starts_with("Generate the autocompletion script for ")) << result.out;
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_TRUE(RunVo({"completion", "powershell", "-h"})
                  .out.starts_with("Generate the autocompletion script for powershell.\n\nTo load completions in your "
                                   "current shell session:\n\n\tvo completion powershell | Out-String | "
                                   "Invoke-Expression\n\nTo load completions for every new session, add the output of "
                                   "the above command\nto your powershell profile.\n\nUsage:\n"));
  EXPECT_TRUE(RunVo({"completion", "zsh", "-h"})
                  .out.starts_with("Generate the autocompletion script for the zsh shell.\n\nIf shell completion is not "
                                   "already enabled in your environment you will need\nto enable it.  You can execute "
                                   "the following once:\n\n\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n\n"));
}

const std::string kShellCandidates =
    "bash\tGenerate the autocompletion script for bash\n"
    "fish\tGenerate the autocompletion script for fish\n"
    "powershell\tGenerate the autocompletion script for powershell\n"
    "zsh\tGenerate the autocompletion script for zsh\n";
const std::string kNoteDefault = "Completion ended with directive: DirectiveDefault\n";
const std::string kNoteNoFile = "Completion ended with directive: DirectiveNoFileComp\n";

TEST(ProcessTest, CompletionRequests) {
  const Invocation cases[] = {
      {{"__complete", ""}, ":0\n", kNoteDefault, 0},
      {{"__complete", "comp"}, ":0\n", kNoteDefault, 0},
      {{"__complete", "completion"}, ":0\n", kNoteDefault, 0},
      {{"__complete", "-"}, "--help\thelp for vo\n-h\thelp for vo\n:4\n", kNoteNoFile, 0},
      {{"__complete", "--h"}, "--help\thelp for vo\n:4\n", kNoteNoFile, 0},
      {{"__complete", "-h"}, "-h\thelp for vo\n:4\n", kNoteNoFile, 0},
      {{"__complete", "-h", ""}, ":4\n", kNoteNoFile, 0},
      {{"__complete", "--help", ""}, ":4\n", kNoteNoFile, 0},
      {{"__complete", "--help=false", ""}, ":4\n", kNoteNoFile, 0},
      {{"__complete", "--help="}, ":0\n", kNoteDefault, 0},
      {{"__complete", "__complete", "-"}, "--help\thelp for vo\n-h\thelp for vo\n:4\n", kNoteNoFile, 0},
      {{"__complete", "--foo", ""}, ":0\n",
       "[Debug] [Error] Error while parsing flags from args [--foo]: unknown flag: --foo\n" + kNoteDefault, 0},
      {{"__complete", "--x="}, ":0\n", "[Debug] [Error] Subcommand 'vo' does not support flag 'x'\n" + kNoteDefault, 0},
      {{"__complete", "-abc="}, ":0\n", "[Debug] [Error] Subcommand 'vo' does not support flag 'c'\n" + kNoteDefault, 0},
      {{"__complete", "--h="}, ":0\n", kNoteDefault, 0},
      {{"__complete"}, "", ErrorOutput("requires at least 1 arg(s), only received 0", kRequestUsage), 1},
      {{"__completeNoDesc"}, "", ErrorOutput("requires at least 1 arg(s), only received 0", kRequestUsage), 1},
      {{"__complete", "completion", ""}, kShellCandidates + ":4\n", kNoteNoFile, 0},
      {{"__complete", "completion", "z"}, "zsh\tGenerate the autocompletion script for zsh\n:4\n", kNoteNoFile, 0},
      {{"__complete", "completion", "x"}, ":4\n", kNoteNoFile, 0},
      {{"__complete", "completion", "bash", ""}, ":4\n", kNoteNoFile, 0},
      {{"__complete", "completion", "bash", "-"},
       "--help\thelp for bash\n-h\thelp for bash\n--no-descriptions\tdisable completion descriptions\n:4\n", kNoteNoFile, 0},
      {{"__complete", "completion", "bash", "--no-descriptions", "-"}, "--help\thelp for bash\n-h\thelp for bash\n:4\n",
       kNoteNoFile, 0},
      {{"__complete", "completion", "bash", "--", "-"}, ":4\n", kNoteNoFile, 0},
      {{"__complete", "completion", "bash", "--", "--x="}, ":4\n", kNoteNoFile, 0},
      {{"__completeNoDesc", "completion", ""}, "bash\nfish\npowershell\nzsh\n:4\n", kNoteNoFile, 0},
      {{"__complete", "completion", "\xff\n\t"}, ":4\n", kNoteNoFile, 0},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

TEST(ProcessTest, DescriptionSettings) {
  struct Setting {
    std::vector<std::string> env;
    bool descriptions;
  };
  const Setting settings[] = {
      {{"VO_COMPLETION_DESCRIPTIONS=false"}, false},
      {{"VO_COMPLETION_DESCRIPTIONS=0"}, false},
      {{"VO_COMPLETION_DESCRIPTIONS=true"}, true},
      {{"VO_COMPLETION_DESCRIPTIONS=yes"}, true},
      {{"CMDTREE_COMPLETION_DESCRIPTIONS=F"}, false},
      {{"VO_COMPLETION_DESCRIPTIONS=", "CMDTREE_COMPLETION_DESCRIPTIONS=False"}, false},
      {{"VO_COMPLETION_DESCRIPTIONS=T", "CMDTREE_COMPLETION_DESCRIPTIONS=0"}, true},
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.env.front());
    RunResult result = RunVo({"__complete", "completion", ""}, {.env = setting.env});
    EXPECT_EQ(result.out, setting.descriptions ? kShellCandidates + ":4\n" : "bash\nfish\npowershell\nzsh\n:4\n");
  }
}

}  // namespace
}  // namespace vo::testing
