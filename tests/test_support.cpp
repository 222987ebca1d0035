/*
 * Runs a program for a test, either as a child process or inside the test process, and returns its
 * output and status as one RunResult. For a child, RunProgram sets up descriptors and signals,
 * spawns it, lets Drain collect both pipes and only then waits for its end. RunInProcess passes
 * string streams to the command tree instead and turns a requested exit into an exception. TempDir
 * owns a folder that lasts as long as the object.
 */
#include "tests/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "internal/cli/dispatch.h"
#include "internal/cmd/root/root.h"

namespace vo::testing {

namespace {

// Builds the null-terminated array that posix_spawn expects. The pointers lead into the strings
// themselves, so texts must outlive the result and stay unchanged meanwhile.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads both pipes until both are closed, so that neither side can block.
void Drain(int outFd, int errFd, RunResult& result) {
  // poll skips negative descriptors, so a stream that is not captured is passed as -1.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = (outFd >= 0) + (errFd >= 0);
  char buffer[65536];
  while (open > 0) {
    // A failed wait, such as one interrupted by a signal, is tried again.
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hangup can arrive with data still in the pipe, so reading goes on until read returns no
      // more.
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so the string holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "vo-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() { std::filesystem::remove_all(path_); }

RunResult RunVo(const std::vector<std::string>& args, const ProcessOptions& options) {
  return RunProgram(VO_BINARY, args, options);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const ProcessOptions& options) {
  std::vector<std::string> argv = {program};
  if (options.asNobody) {
    // setpriv changes user and group and then executes the program; its "--" keeps the program's
    // words from being read as its own options.
    argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
  }
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = options.env;
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);

  int outPipe[2] = {-1, -1};
  int errPipe[2];
  // Close-on-exec keeps the original descriptors out of the program; the copies made by dup2 stay
  // open.
  if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  bool captureOut = options.stdoutPath.empty() && !options.closeStdout;
  if (captureOut && ::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (captureOut) {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  } else if (options.closeStdout) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdoutPath.c_str(), O_WRONLY, 0);
  }
  if (options.stderrPath.empty()) {
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.stderrPath.c_str(), O_WRONLY, 0);
  }

  // The child starts with SIGPIPE at its default, or ignored as a parent
  // shell may leave it; an ignored disposition is inherited through exec.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  struct sigaction previous {};
  if (options.ignoreSigpipe) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
  } else {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }
  // With the reader gone before the start, the child's first write already meets a broken pipe.
  if (captureOut && options.stdoutPipeClosed) {
    ::close(outPipe[0]);
    outPipe[0] = -1;
  }

  pid_t pid;
  int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(), envPointers.data());
  // The ignored signal was set in the test process itself, so it is put back once the child has
  // inherited it.
  if (options.ignoreSigpipe) ::sigaction(SIGPIPE, &previous, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("posix_spawn failed");
  // While the parent held a write end, Drain would never see the end of the stream.
  if (captureOut) ::close(outPipe[1]);
  ::close(errPipe[1]);

  RunResult result;
  Drain(captureOut ? outPipe[0] : -1, errPipe[0], result);
  // Waiting before draining could hang, with the child blocked on a full pipe.
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

namespace {
// Must not return, so the status is thrown and caught in RunInProcess.
[[noreturn]] void ThrowExit(int status) { throw status; }
}  // namespace

RunResult RunInProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return RunInProcess(root::Tree(), args, env);
}

RunResult RunInProcess(cli::CommandSpec& root, const std::vector<std::string>& args,
                       const std::vector<std::string>& env) {
  cli::StringStream out;
  cli::StringStream err;
  std::vector<const char*> entries;
  // The pointers borrow from env, which outlives the run.
  for (const std::string& entry : env) entries.push_back(entry.c_str());
  cli::RunContext context{
      .args = cli::Words(args.begin(), args.end()),
      .env = cli::Environment(entries),
      .out = &out,
      .err = &err,
      .exitProcess = ThrowExit,
  };
  RunResult result;
  try {
    result.status = cli::FinishRun(context, cli::ExecuteRoot(root, context).error);
  } catch (int status) {
    result.status = status;
  }
  result.out = out.text();
  result.err = err.text();
  return result;
}

// usage ends with its own newline, so the one added here makes the blank line before the repeated
// message.
std::string ErrorOutput(const std::string& message, const std::string& usage) {
  return "Error: " + message + "\n" + usage + "\n" + message + "\n";
}

}  // namespace vo::testing
