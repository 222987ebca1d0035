// The help text and the usage text of a command, and its aligned flag list.
#pragma once

#include <string>
#include <vector>

#include "internal/cli/command.h"

namespace vo::cli {

std::string RenderHelp(const CommandSpec& command);
// Always ends with exactly one newline.
std::string RenderUsage(const CommandSpec& command);
// One line per listed flag, each ending with a newline.
std::string RenderFlagList(const FlagTable& table);
// The word that help shows after a value flag's name; empty for a bool.
std::string_view FlagTypeWord(FlagKind kind);
std::string RenderFlagList(const std::vector<FlagSpec*>& flags);

}  // namespace vo::cli
