#include "internal/cli/completion/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace vo::cli::completion {

void LogCompletion(RunContext& context, std::string_view message, bool echo) {
  std::string text = "[Debug] ";
  text += message;
  std::string_view path = context.env.Get("BASH_COMP_DEBUG_FILE");
  if (!path.empty()) {
    std::string pathText(path);
    // Opened non-blocking, so that a FIFO without a reader is skipped instead
    // of waited for; then blocking again, so that a slow reader is waited for
    // instead of failing the write.
    int fd = ::open(pathText.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd >= 0) {
      int flags = ::fcntl(fd, F_GETFL);
      if (flags != -1) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      FdStream file(fd, path);
      WriteOrExit(context, file, text);
      ::close(fd);
    }
  }
  if (echo) (void)context.err->Write(text);
}

void LogCompletionError(RunContext& context, std::string_view message) {
  std::string text = "[Error] ";
  text += message;
  text += '\n';
  LogCompletion(context, text, true);
}

}  // namespace vo::cli::completion
