// What the C++ runtime calls for an exception that nobody catches. Its own
// handler demangles the exception's type name, which links a demangler into
// the program: about 45 KiB of code that every start maps. vo reports
// failures as values and throws nothing itself, so only a failed allocation
// or a bug ends here: say what the exception says and abort, as the runtime
// would. Defining the runtime's own handler, rather than installing one at
// start-up, keeps this off the start-up path.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <string_view>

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
