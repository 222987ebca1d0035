// Shared helpers for the tests: running vo in-process and as a process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "internal/cli/command.h"
#include "internal/cli/io.h"

namespace vo::testing {

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, when the process exited
  int signal = 0;   // the signal that ended it, if one did
};

// A fresh folder under the temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs the built vo with exactly these argument words (after the program
// name) and exactly this environment ("NAME=value" entries).
struct ProcessOptions {
  std::vector<std::string> env = {};
  std::string stdoutPath = {};  // when set, standard output goes to this file
  std::string stderrPath = {};  // when set, standard error goes to this file
  bool asNobody = false;        // run through setpriv as the unprivileged user nobody (needs root)
  bool closeStdout = false;
  bool ignoreSigpipe = false;
  bool stdoutPipeClosed = false;  // standard output is a pipe whose reader is gone
};
RunResult RunVo(const std::vector<std::string>& args, const ProcessOptions& options = {});
// The same for another program of the build.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const ProcessOptions& options = {});

// Runs ExecuteRoot on vo's tree, or on `root`'s, in this process, as main does.
RunResult RunInProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
RunResult RunInProcess(cli::CommandSpec& root, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});

// The failure output of an error: the message after "Error: ", the usage
// text, an empty line, and the bare message.
std::string ErrorOutput(const std::string& message, const std::string& usage);

}  // namespace vo::testing
