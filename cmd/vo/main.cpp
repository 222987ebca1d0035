// The process edge: arguments, environment, standard streams, exit status.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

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

// What the C++ runtime calls for an exception that nobody catches. Its own
// handler demangles the exception's type name, which links a demangler into
// the program: about 45 KiB of code that every start maps. vo reports
// failures as values and throws nothing itself, so only a failed allocation
// or a bug ends here: say what the exception says and abort, as the runtime
// would.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  static bool terminating = false;
  constexpr std::string_view kPrefix = "vo: terminated";
  std::string_view reason;
  if (!terminating && std::current_exception()) {
    terminating = true;
    try {
      throw;
    } catch (const std::exception& exception) {
      reason = exception.what();
    } catch (...) {
    }
  }
  // No allocation here: the failure may be the lack of memory.
  auto put = [](std::string_view text) {
    if (!text.empty() && ::write(STDERR_FILENO, text.data(), text.size()) < 0) return;
  };
  put(kPrefix);
  put(reason.empty() ? "" : ": ");
  put(reason);
  put("\n");
  std::abort();
}
}  // namespace __gnu_cxx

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
  vo::cli::MaybeError error = vo::root::Execute(context);
  if (!error) return 0;
  std::string line = error->message;
  line += '\n';
  (void)err.Write(line);
  return 1;
}
