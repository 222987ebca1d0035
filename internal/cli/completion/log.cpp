#include "internal/cli/completion/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vo::cli::completion {

namespace {

// The debug file's descriptor, or -1 when it is to be skipped. Only a regular
// file (through symlinks) is appended to, or a new file made in an existing
// folder, as the scripts do: a terminal, another device, a FIFO or a folder
// is left alone. The stat keeps devices from being opened at all; the open
// is non-blocking and checked again with fstat, so that a FIFO put in the
// file's place meanwhile cannot make the run wait for a reader. A new file
// is made with O_EXCL, which does not follow a symlink: a dangling link is
// skipped like the scripts skip it.
int OpenDebugFile(const char* path) {
  struct stat status;
  if (::stat(path, &status) == 0) {
    if (!S_ISREG(status.st_mode)) return -1;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  if (errno != ENOENT) return -1;
  return ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
}

}  // namespace

void LogCompletion(RunContext& context, std::string_view message, bool echo) {
  std::string text = "[Debug] ";
  text += message;
  std::string_view path = context.env.Get("BASH_COMP_DEBUG_FILE");
  if (!path.empty()) {
    std::string pathText(path);
    int fd = OpenDebugFile(pathText.c_str());
    if (fd >= 0) {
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
