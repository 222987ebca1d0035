// The `completion` command and its four shell subcommands.
#pragma once

#include <string>

#include "internal/cli/command.h"
#include "internal/cli/completion/scripts.h"

namespace vo::cli::completion {

// What one shell subcommand's action needs: its writer and the shared flag value.
struct ShellBinding {
  ScriptWriter writer = nullptr;
  const bool* noDescriptions = nullptr;
};

// Storage for the completion commands of one run.
struct CompletionCommandStorage {
  CommandSpec completion;
  std::string completionLongText;
  CommandSpec shells[4];
  std::string shellLongTexts[4];
  ShellBinding bindings[4];
  bool noDescriptions = false;
};

// Attaches `completion` and keeps it, with its shell subcommands, only when
// the arguments lead to it: directly, or through a completion request whose
// words start with `completion` and one more word.
void AttachCompletionCommand(CommandSpec& root, const Words& args, CompletionCommandStorage& storage);

}  // namespace vo::cli::completion
