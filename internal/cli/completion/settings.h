// The names that the program, its completion scripts and its manual page
// share: the request command's words, the active-help marker, and the
// environment variables that tune an answer.
#pragma once

#include <string>
#include <string_view>

#include "internal/cli/io.h"

namespace vo::cli {
struct CommandSpec;
}  // namespace vo::cli

namespace vo::cli::completion {

inline constexpr std::string_view kRequestCommandName = "__complete";
inline constexpr std::string_view kRequestCommandNoDescriptions = "__completeNoDesc";
inline constexpr std::string_view kActiveHelpMarker = "_activeHelp_ ";
// The command-line framework in internal/cli; it names the settings shared
// by every program built on it.
inline constexpr std::string_view kFrameworkName = "cmdtree";

// PROGRAM_SUFFIX upper-cased, with every character outside [A-Z0-9_] as "_".
std::string EnvVarName(std::string_view programName, std::string_view suffix);

// The variable for `suffix` named after the root of `command`, or the
// framework's when that one is unset or empty.
std::string_view ReadEnvSetting(const Environment& env, CommandSpec& command, std::string_view suffix);

}  // namespace vo::cli::completion
