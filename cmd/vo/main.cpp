// The process edge: arguments, environment, standard streams, exit status.
#include <unistd.h>

#include <cstdlib>

#include "internal/cli/dispatch.h"
#include "internal/cli/io.h"
#include "internal/cmd/root/root.h"

extern char** environ;

namespace {

[[noreturn]] void ExitProcess(int status) { std::_Exit(status); }

size_t CountEntries(char** entries) {
  size_t count = 0;
  while (entries != nullptr && entries[count] != nullptr) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  vo::cli::FdStream out(STDOUT_FILENO, "/dev/stdout");
  vo::cli::FdStream err(STDERR_FILENO, "/dev/stderr");
  vo::cli::RunContext context{
      // Started with no argument vector at all, vo behaves as if given no words.
      .args = argc > 1 ? vo::cli::Words(argv + 1, argv + argc) : vo::cli::Words{},
      .env = vo::cli::Environment({environ, CountEntries(environ)}),
      .out = &out,
      .err = &err,
      .exitProcess = ExitProcess,
  };
  return vo::cli::FinishRun(context, vo::root::Execute(context));
}
