// The dispatcher: from the process arguments to one run of one command.
#pragma once

#include "internal/cli/command.h"
#include "internal/cli/io.h"

namespace vo::cli {

struct ExecuteResult {
  std::string_view commandName;  // the command that was run; views its `use`
  MaybeError error;
};

// Runs the command named by context.args on the tree of `command`'s root.
// Help goes to context.out; an error goes to context.err with the usage text.
// Every command of the tree is left as it was defined, so that it can run
// again.
ExecuteResult ExecuteRoot(CommandSpec& command, RunContext& context);

// The end of every run, in main as in the in-process runners: after an
// error, its bare message once more on context.err. Gives the exit status,
// 1 after an error and 0 otherwise.
int FinishRun(RunContext& context, const MaybeError& error);

// Gives the command its help flag, parses its flags, then asks for help,
// checks the argument rule or runs the action.
MaybeError RunCommand(CommandSpec& command, const Words& words, RunContext& context);

}  // namespace vo::cli
