// The debug file as a FIFO: skipped while nobody reads it, and written in
// full, however slowly the reader drains it, once somebody does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/expected_texts.h"
#include "tests/test_support.h"

namespace vo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

TEST(DebugFifoTest, ASlowReaderGetsALineLongerThanThePipeBuffer) {
  TempDir dir;
  fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Opened first, so that vo finds a reader; non-blocking, so that this
  // open does not wait for a writer.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // The smallest buffer the kernel gives, so the line is many times its size.
  int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  const std::string flag(100000, 'x');
  const std::string line = "[Debug] [Error] Subcommand 'vo' does not support flag '" + flag + "'\n";
  ASSERT_GT(line.size(), 10 * static_cast<size_t>(capacity));

  std::string received;
  std::thread drain([&] {
    // Nothing is read for a while, then a little at a time.
    std::this_thread::sleep_for(200ms);
    auto deadline = std::chrono::steady_clock::now() + 30s;
    char buffer[1024];
    while (received.size() < line.size() && std::chrono::steady_clock::now() < deadline) {
      ssize_t count = ::read(reader, buffer, sizeof buffer);
      if (count > 0) received.append(buffer, static_cast<size_t>(count));
      std::this_thread::sleep_for(1ms);
    }
    // Closing lets a writer that is still waiting fail instead of hang.
    ::close(reader);
  });
  RunResult result = RunVo({"__complete", "--" + flag + "="}, {.env = {"BASH_COMP_DEBUG_FILE=" + fifo.string()}});
  drain.join();

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ":0\n");
  EXPECT_TRUE(result.err == line + kNoteDefault) << result.err.substr(0, 200);
  EXPECT_EQ(received.size(), line.size());
  EXPECT_TRUE(received == line);
}

}  // namespace
}  // namespace vo::testing
