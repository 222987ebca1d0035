// The tree a whole-program fuzz target runs: one source per program gives it.
#pragma once

#include "internal/cli/command.h"

namespace vo::fuzz {

cli::CommandSpec& FuzzedTree();

// Whether every successful run that is no completion request writes to
// standard output: true where each run shows help or writes a script.
bool EverySuccessWrites();

}  // namespace vo::fuzz
