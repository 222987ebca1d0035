// The debug file as a FIFO or a terminal: skipped, whether or not anybody
// reads it, so that a TAB neither waits nor writes to the screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/expected_texts.h"
#include "tests/test_support.h"

namespace vo::testing {
namespace {

namespace fs = std::filesystem;

TEST(DebugFifoTest, AFifoWithoutAReaderIsSkippedAlsoThroughASymlink) {
  TempDir dir;
  fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(fifo, dir.path() / "link");
  for (const fs::path& path : {fifo, dir.path() / "link"}) {
    SCOPED_TRACE(path);
    RunResult result = RunVo({"__complete", "--x="}, {.env = {"BASH_COMP_DEBUG_FILE=" + path.string()}});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, ":0\n");
    EXPECT_EQ(result.err, "[Debug] [Error] Subcommand 'vo' does not support flag 'x'\n" + kNoteDefault);
  }
}

TEST(DebugFifoTest, AFifoWithAReaderIsSkippedToo) {
  TempDir dir;
  fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Opened first, so that vo finds a reader; non-blocking, so that this
  // open does not wait for a writer, nor the read below for data.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  RunResult result = RunVo({"__complete", "--x="}, {.env = {"BASH_COMP_DEBUG_FILE=" + fifo.string()}});
  char buffer[256];
  ssize_t count = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ":0\n");
  EXPECT_EQ(result.err, kFlagXLogLine + kNoteDefault);
  EXPECT_LE(count, 0) << std::string(buffer, static_cast<size_t>(std::max<ssize_t>(count, 0)));
}

// BASH_COMP_DEBUG_FILE=/dev/tty, or a terminal's own device: nothing of the
// log reaches the terminal.
TEST(DebugTerminalTest, ATerminalIsNotWritten) {
  int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  std::string device = ::ptsname(terminal);
  // Held open, so that the terminal stays there for vo to find.
  int follower = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(follower, 0);
  RunResult result = RunVo({"__complete", "--x="}, {.env = {"BASH_COMP_DEBUG_FILE=" + device}});
  int flags = ::fcntl(terminal, F_GETFL);
  ASSERT_EQ(::fcntl(terminal, F_SETFL, flags | O_NONBLOCK), 0);
  char buffer[256];
  ssize_t count = ::read(terminal, buffer, sizeof buffer);
  ::close(follower);
  ::close(terminal);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ":0\n");
  EXPECT_EQ(result.err, kFlagXLogLine + kNoteDefault);
  EXPECT_LE(count, 0) << std::string(buffer, static_cast<size_t>(std::max<ssize_t>(count, 0)));
}

}  // namespace
}  // namespace vo::testing
