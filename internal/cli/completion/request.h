// The hidden completion-request command: when it exists in a run, and the
// answer it writes for the shell scripts.
#pragma once

#include "internal/cli/command.h"

namespace vo::cli::completion {

// Storage for the request command of one run.
struct RequestCommandStorage {
  CommandSpec command;
};

// Attaches the request command and keeps it only when the first subcommand
// word of `args` names it.
void AttachCompletionRequestCommand(CommandSpec& root, const Words& args, RequestCommandStorage& storage);

// The request command's action: one line per candidate, the directive line,
// and the note on the error stream. A candidate's value is written as given;
// its description and the text of an active-help entry are made printable,
// so that no control sequence reaches the user's terminal. When the request
// command is the root's only child it is detached first, so that the root
// takes the request's words as positional words, not as subcommands.
MaybeError AnswerRequest(CommandSpec& requestCommand, const Words& words, RunContext& context);

}  // namespace vo::cli::completion
