// The program's own command tree: the root command `vo` and the commands
// under it.
#pragma once

#include "internal/cli/command.h"
#include "internal/cli/io.h"

namespace vo::root {

extern constinit cli::CommandSpec rootCmd;

// The whole tree, ready to run (a run links what its lookup passes): main,
// the manual page, the fuzzers and the tests all take it from here.
cli::CommandSpec& Tree();

// Runs the dispatcher on the tree; gives its error, if any.
cli::MaybeError Execute(cli::RunContext& context);

}  // namespace vo::root
