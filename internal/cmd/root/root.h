// The program's own command tree: the root command `vo`.
#pragma once

#include "internal/cli/command.h"
#include "internal/cli/io.h"

namespace vo::root {

extern constinit cli::CommandSpec rootCmd;

// Runs the dispatcher on rootCmd; gives its error, if any.
cli::MaybeError Execute(cli::RunContext& context);

}  // namespace vo::root
