// The process under hostile conditions: full and closed outputs, broken
// pipes, debug files that cannot be written, and huge inputs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/expected_texts.h"
#include "tests/test_support.h"

namespace vo::testing {
namespace {

namespace fs = std::filesystem;

// Most tests here start vo as a child process with chosen outputs, environment and signal
// handling, then compare its status or signal and both output texts with the expected ones. The
// debug-file tests also read back what the child left on disk, through a helper that gives an
// empty string for a missing file as well as an empty one, so absence is checked with fs::exists.
// The last tests run vo inside the test process instead, where successive runs share one static
// command tree and words may exceed the kernel's argument limit.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The system's text for ENOSPC, the error that each write to /dev/full gives.
const std::string kNoSpace = "No space left on device";

TEST(DebugFileTest, ErrorsAreAppendedAndSuccessLeavesTheFileAlone) {
  TempDir dir;
  fs::path log = dir.path() / "debug.log";
  std::vector<std::string> env = {"BASH_COMP_DEBUG_FILE=" + log.string()};
  // A request that logs no error must not even create the file.
  RunResult ok = RunVo({"__complete", "-"}, {.env = env});
  EXPECT_EQ(ok.status, 0);
  EXPECT_FALSE(fs::exists(log));

  RunResult failed = RunVo({"__complete", "--x="}, {.env = env});
  EXPECT_EQ(failed.out, ":0\n");
  EXPECT_EQ(ReadFile(log), kFlagXLogLine);
  // The mask can only be read by setting it, so it is zeroed and put back at once. The child
  // inherits it: 022 leaves 0644 as it is, 077 would leave 0600.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(log).permissions(), static_cast<fs::perms>(0644 & ~mask));

  // The first log line must still be there afterwards, which shows appending. The empty last word
  // is the one being completed, so the message lists only --foo.
  RunVo({"__complete", "--foo", ""}, {.env = env});
  EXPECT_EQ(ReadFile(log),
            kFlagXLogLine + "[Debug] [Error] Error while parsing flags from args [--foo]: unknown flag: --foo\n");
}

TEST(DebugFileTest, OnlyRegularFilesAndNewFilesInExistingFoldersAreWritten) {
  TempDir dir;
  fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // This link's target lacks even its folder; the next one's target could be created, and must not
  // be.
  fs::create_symlink(dir.path() / "missing" / "debug.log", dir.path() / "dangling-into-missing");
  fs::create_symlink(dir.path() / "absent.log", dir.path() / "dangling");
  // A device that would fail every write: skipping it keeps the answer.
  for (const std::string& path :
       {dir.path().string(), (dir.path() / "missing" / "debug.log").string(), fifo.string(), std::string("/dev/full"),
        (dir.path() / "dangling-into-missing").string(), (dir.path() / "dangling").string()}) {
    SCOPED_TRACE(path);
    // Nobody reads the FIFO, so a plain blocking open for writing would hang here.
    RunResult result = RunVo({"__complete", "--x="}, {.env = {"BASH_COMP_DEBUG_FILE=" + path}});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, ":0\n");
    EXPECT_EQ(result.err, kFlagXLogLine + kNoteDefault);
  }
  EXPECT_FALSE(fs::exists(dir.path() / "absent.log"));

  // A symlink to a regular file is followed.
  fs::path log = dir.path() / "debug.log";
  // The temporary stream closes at the end of this statement, so the text is on disk before vo
  // starts.
  std::ofstream(log) << "kept\n";
  fs::create_symlink(log, dir.path() / "link");
  RunVo({"__complete", "--x="}, {.env = {"BASH_COMP_DEBUG_FILE=" + (dir.path() / "link").string()}});
  EXPECT_EQ(ReadFile(log), "kept\n" + kFlagXLogLine);
}

TEST(DebugFileTest, AFileTheUserCannotWriteIsSkipped) {
  // Root is needed to switch to another user; a run as root itself would pass the permission
  // checks and prove nothing.
  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
  TempDir dir;
  // Lets the other user enter the folder and reach the log, but not create new.log in it.
  fs::permissions(dir.path(), fs::perms(0755));
  fs::path log = dir.path() / "debug.log";
  std::ofstream(log) << "kept\n";
  fs::permissions(log, fs::perms(0644));
  for (const fs::path& path : {log, dir.path() / "new.log"}) {
    RunResult result =
        RunVo({"__complete", "--x="}, {.env = {"BASH_COMP_DEBUG_FILE=" + path.string()}, .asNobody = true});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, ":0\n");
  }
  EXPECT_EQ(ReadFile(log), "kept\n");
  EXPECT_FALSE(fs::exists(dir.path() / "new.log"));
}

TEST(DebugFileTest, AFailedWriteEndsTheProcessBeforeTheAnswer) {
  // A regular file that cannot grow: with the file-size limit at 0 and
  // SIGXFSZ ignored, every write to it fails with EFBIG.
  TempDir dir;
  fs::path log = dir.path() / "debug.log";
  // Creates the empty file up front, so that vo meets an existing regular file.
  std::ofstream(log).flush();
  // The word after the script becomes $0, so the shell replaces itself with vo. The limit and the
  // ignored signal survive exec; without the trap, SIGXFSZ would kill vo before it could report
  // the error.
  RunResult result = RunProgram("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" __complete --x=", VO_BINARY},
                                {.env = {"BASH_COMP_DEBUG_FILE=" + log.string()}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: write " + log.string() + ": File too large\n");
}

TEST(OutputFaultTest, FullStandardOutput) {
  // A failed write of help text is not an error, unlike that of a script or an answer below.
  RunResult help = RunVo({"--help"}, {.stdoutPath = "/dev/full"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  RunResult completionHelp = RunVo({"completion"}, {.stdoutPath = "/dev/full"});
  EXPECT_EQ(completionHelp.status, 0);
  // The message names /dev/stdout, whatever file standard output really is.
  const std::string message = "write /dev/stdout: " + kNoSpace;
  for (const char* shell : {"bash", "zsh", "fish", "powershell"}) {
    SCOPED_TRACE(shell);
    RunResult script = RunVo({"completion", shell}, {.stdoutPath = "/dev/full"});
    EXPECT_EQ(script.status, 1);
    EXPECT_EQ(script.err, ErrorOutput(message, std::string(shell) == "bash" ? kBashUsage : ShellUsage(shell)));
  }
  RunResult answer = RunVo({"__complete", "completion", ""}, {.stdoutPath = "/dev/full"});
  EXPECT_EQ(answer.status, 1);
  EXPECT_EQ(answer.err, ErrorOutput(message, kRequestUsage));
}

TEST(OutputFaultTest, ClosedAndBrokenStandardOutput) {
  RunResult closed = RunVo({"completion", "bash"}, {.closeStdout = true});
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.err, ErrorOutput("write /dev/stdout: Bad file descriptor", kBashUsage));

  RunResult broken = RunVo({"completion", "fish"}, {.stdoutPipeClosed = true});
  // With the default handling the signal ends vo inside the write, so no report appears; once
  // ignored, the same write fails with EPIPE and takes the error path.
  EXPECT_EQ(broken.signal, SIGPIPE);
  EXPECT_EQ(broken.err, "");

  RunResult ignored = RunVo({"completion", "fish"}, {.ignoreSigpipe = true, .stdoutPipeClosed = true});
  EXPECT_EQ(ignored.status, 1);
  EXPECT_EQ(ignored.err, ErrorOutput("write /dev/stdout: Broken pipe", ShellUsage("fish")));

  RunResult help = RunVo({"-h"}, {.ignoreSigpipe = true, .stdoutPipeClosed = true});
  EXPECT_EQ(help.status, 0);
}

TEST(OutputFaultTest, FullStandardErrorStillFails) {
  // Standard error on /dev/full: the report is lost, the status is not.
  EXPECT_EQ(RunVo({"--bogus"}, {.stderrPath = "/dev/full"}).status, 1);
  RunResult script = RunVo({"completion", "zsh"}, {.stdoutPath = "/dev/full", .stderrPath = "/dev/full"});
  EXPECT_EQ(script.status, 1);
  // Only the note on standard error is lost; the answer is complete, so the run succeeds.
  RunResult answer = RunVo({"__complete", "completion", ""}, {.stderrPath = "/dev/full"});
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.out, kShellCandidatesAnswer);
}

TEST(ScaleTest, ManyAndHugeWordsAsAProcess) {
  std::vector<std::string> many(20000, "foo");
  EXPECT_EQ(RunVo(many).out, kRootHelp);
  // Turns the same words into one request, with the last foo as the word to complete.
  many.insert(many.begin(), "__complete");
  EXPECT_EQ(RunVo(many).out, ":0\n");
  // The kernel's limit for one argument is 128 KiB including the NUL.
  std::string longest(128 * 1024 - 1, 'x');
  EXPECT_EQ(RunVo({longest}).out, kRootHelp);
  // Replacing two letters by the dashes keeps the word at 131071 bytes, still within the limit.
  RunResult flag = RunVo({"--" + longest.substr(2)});
  EXPECT_EQ(flag.status, 1);
  // The message appears twice, each time with a line end: 2 * (14 + 131071 + 1) = 262172. The
  // prefix adds 7, the usage 42 and one more line end 1, so 262222 bytes in all.
  EXPECT_EQ(flag.err.size(), 2 * (std::string("unknown flag: ").size() + longest.size() + 1) +
                                 std::string("Error: ").size() + kRootUsage.size() + 1);
  EXPECT_EQ(RunVo({"__complete", "completion", longest}).out, ":4\n");
}

// An exception that escapes: vo's own handler names it and aborts, without
// the runtime's demangling handler, in whatever link mode this build uses.
TEST(TerminateTest, AnEscapedExceptionIsNamedAndAborts) {
  RunResult error = RunProgram(VO_TERMINATE_PROBE, {"out of probes"});
  EXPECT_EQ(error.err, "vo: terminated: out of probes\n");
  EXPECT_EQ(error.signal, SIGABRT);
  // Here the handler has no message to show, so its line stops after "terminated".
  RunResult other = RunProgram(VO_TERMINATE_PROBE, {"int"});
  EXPECT_EQ(other.err, "vo: terminated\n");
  EXPECT_EQ(other.signal, SIGABRT);
  // vo links the same handler as the probe.
  EXPECT_NE(ReadFile(VO_BINARY).find("vo: terminated"), std::string::npos);
}

TEST(InProcessTest, NoWordsAtAllAndRepeatedRuns) {
  EXPECT_EQ(RunInProcess({}).out, kRootHelp);
  // The static root is left as it was found: a run that attached the
  // completion commands or added the help flag leaves no trace.
  EXPECT_EQ(RunInProcess({"completion"}).out, kCompletionHelp);
  EXPECT_EQ(RunInProcess({"-h"}).out, kRootHelp);
  EXPECT_EQ(RunInProcess({"__complete", ""}).out, ":0\n");
  EXPECT_EQ(RunInProcess({"completion"}).out, kCompletionHelp);
  // A failing run comes last but one, so the final help also shows that an error leaves the tree
  // unchanged.
  RunResult bogus = RunInProcess({"--bogus"});
  EXPECT_EQ(bogus.err, ErrorOutput("unknown flag: --bogus", kRootUsage));
  EXPECT_EQ(RunInProcess({}).out, kRootHelp);
}

TEST(InProcessTest, MegabyteWords) {
  // 10 << 20 is 10485760 bytes, far more than one process argument can hold.
  std::string huge(10 << 20, 'a');
  EXPECT_EQ(RunInProcess({huge}).out, kRootHelp);
  EXPECT_EQ(RunInProcess({"__complete", huge}).out, ":0\n");
  std::vector<std::string> many(100000, "w");
  EXPECT_EQ(RunInProcess(many).out, kRootHelp);
  // The h letters are accepted one by one and dropped from the message, which names only the rest,
  // -x. The error wins over the help they ask for.
  RunResult group = RunInProcess({"-" + std::string(10000, 'h') + "x"});
  EXPECT_EQ(group.status, 1);
  EXPECT_TRUE(group.err.starts_with("Error: unknown shorthand flag: 'x' in -x\n"));
}

}  // namespace
}  // namespace vo::testing
