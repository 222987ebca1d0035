#include "internal/cmd/root/root.h"

#include <array>

#include "internal/cli/dispatch.h"

namespace vo::root {

namespace {

// The commands under the root, one per line. While it is empty its type is
// spelt out; with commands it becomes
//   constinit auto kCommands = std::to_array<cli::CommandSpec*>({&deploy::deployCmd});
constinit std::array<cli::CommandSpec*, 0> kCommands = {};

}  // namespace

constinit cli::CommandSpec rootCmd{
    .use = "vo",
    .shortText = "Multi-cloud CLI, like jt for cloud providers",
    .subcommands = kCommands,
};

// A run links the commands its lookup passes: nothing is done per command
// at start-up.
cli::CommandSpec& Tree() { return rootCmd; }

cli::MaybeError Execute(cli::RunContext& context) { return cli::ExecuteRoot(Tree(), context).error; }

}  // namespace vo::root
