#include "internal/cli/io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vo::cli {

MaybeError FdStream::Write(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      std::string message = "write ";
      message += name_;
      message += ": ";
      message += std::strerror(errno);
      return MakeError(std::move(message));
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return std::nullopt;
}

MaybeError StringStream::Write(std::string_view text) {
  if (!failure_.empty()) return MakeError(failure_);
  text_.append(text);
  return std::nullopt;
}

std::string_view Environment::Get(std::string_view name) const {
  for (const char* entry : entries_) {
    if (entry == nullptr) break;
    // Compared up to the first difference, without measuring the entry:
    // values can be long, and most entries differ in their first byte.
    size_t length = 0;
    while (length < name.size() && entry[length] == name[length]) ++length;
    if (length == name.size() && entry[length] == '=') return entry + length + 1;
  }
  return {};
}

void WriteOrExit(RunContext& context, OutputStream& stream, std::string_view text) {
  MaybeError error = stream.Write(text);
  if (!error) return;
  std::string line = "Error: ";
  line += error->message;
  line += '\n';
  (void)context.err->Write(line);
  context.exitProcess(1);
  std::abort();  // an exit function must not return
}

}  // namespace vo::cli
