// One run of a program built on this framework, from what main has: the
// argument vector, the environment block and the standard streams.
#pragma once

#include "internal/cli/command.h"

namespace vo::cli {

// Runs `root`'s tree on the process's words and gives the exit status.
int RunProcess(CommandSpec& root, int argc, char** argv, char** environment);

}  // namespace vo::cli
