// The tree a whole-program fuzz target runs: one source per program gives it.
#pragma once

#include "internal/cli/command.h"

namespace vo::fuzz {

cli::CommandSpec& FuzzedTree();

}  // namespace vo::fuzz
