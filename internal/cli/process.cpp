#include "internal/cli/process.h"

#include <unistd.h>

#include <cstdlib>

#include "internal/cli/dispatch.h"
#include "internal/cli/io.h"

namespace vo::cli {

namespace {

[[noreturn]] void ExitProcess(int status) { std::_Exit(status); }

size_t CountEntries(char** entries) {
  size_t count = 0;
  while (entries != nullptr && entries[count] != nullptr) ++count;
  return count;
}

}  // namespace

int RunProcess(CommandSpec& root, int argc, char** argv, char** environment) {
  FdStream out(STDOUT_FILENO, "/dev/stdout");
  FdStream err(STDERR_FILENO, "/dev/stderr");
  RunContext context{
      // Started with no argument vector at all, a program behaves as if given no words.
      .args = argc > 1 ? Words(argv + 1, argv + argc) : Words{},
      .env = Environment({environment, CountEntries(environment)}),
      .out = &out,
      .err = &err,
      .exitProcess = ExitProcess,
  };
  return FinishRun(context, ExecuteRoot(root, context).error);
}

}  // namespace vo::cli
