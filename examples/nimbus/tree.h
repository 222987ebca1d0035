// nimbus, a small fictional cloud tool built on the command framework the
// way vo is: two levels of commands, aliases, a hidden command, flags of
// every kind, an inherited flag, and completers for each directive.
#pragma once

#include "internal/cli/command.h"

namespace nimbus {

// The region every command works in; inherited from the root.
extern constinit vo::cli::TextFlag regionFlag;

extern constinit vo::cli::CommandSpec instanceCmd;
extern constinit vo::cli::CommandSpec storageCmd;
extern constinit vo::cli::CommandSpec configCmd;

// The whole tree, linked and ready to run.
vo::cli::CommandSpec& Tree();

// Writes `text` to the run's standard output.
vo::cli::MaybeError Print(vo::cli::RunContext& context, const std::string& text);

}  // namespace nimbus
