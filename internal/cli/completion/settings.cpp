/*
 * Derives the environment variable names that tune completion and reads a setting through them,
 * trying the root command's name before the framework's, so a program's own variable overrides the
 * shared one.
 */
#include "internal/cli/completion/settings.h"

#include "internal/cli/command.h"

namespace vo::cli::completion {

std::string EnvVarName(std::string_view programName, std::string_view suffix) {
  // Filled in place: this runs for every completion request.
  std::string name(programName.size() + 1 + suffix.size(), '_');
  // Counts the bytes written. The buffer has room for one output byte per input byte, the most
  // that can be needed, and the resize at the end cuts off what skipped continuation bytes left
  // over.
  size_t length = 0;
  auto append = [&name, &length](std::string_view part) {
    for (size_t index = 0; index < part.size(); ++index) {
      unsigned char byte = static_cast<unsigned char>(part[index]);
      if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
      bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_';
      name[length++] = kept ? static_cast<char>(byte) : '_';
      // A multi-byte character becomes one "_": skip its continuation bytes.
      if (byte >= 0xC0) {
        while (index + 1 < part.size() && (static_cast<unsigned char>(part[index + 1]) & 0xC0) == 0x80) ++index;
      }
    }
  };
  append(programName);
  name[length++] = '_';
  append(suffix);
  name.resize(length);
  return name;
}

std::string_view ReadEnvSetting(const Environment& env, CommandSpec& command, std::string_view suffix) {
  std::string_view value = env.Get(EnvVarName(command.Root().Name(), suffix));
  if (value.empty()) value = env.Get(EnvVarName(kFrameworkName, suffix));
  return value;
}

}  // namespace vo::cli::completion
