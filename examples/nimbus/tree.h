// nimbus, a small fictional cloud tool built on the command framework the
// way vo is: two levels of commands, aliases, a hidden command, flags of
// every kind, an inherited flag, and completers for each directive.
#pragma once

#include "internal/cli/command.h"

namespace nimbus {

// The framework's names that every command file of nimbus uses.
using vo::cli::CommandSpec;
using vo::cli::CompletionContext;
using vo::cli::Completions;
using vo::cli::MaybeError;
using vo::cli::RunContext;
using vo::cli::Words;

// The region every command works in; inherited from the root.
extern constinit vo::cli::TextFlag regionFlag;

extern constinit CommandSpec instanceCmd;
extern constinit CommandSpec storageCmd;
extern constinit CommandSpec configCmd;

// The whole tree, ready to run (a run links what its lookup passes).
CommandSpec& Tree();

// Writes `text` to the run's standard output.
MaybeError Print(RunContext& context, const std::string& text);

}  // namespace nimbus
