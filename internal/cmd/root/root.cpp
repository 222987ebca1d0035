#include "internal/cmd/root/root.h"

#include "internal/cli/dispatch.h"

namespace vo::root {

constinit cli::CommandSpec rootCmd{
    .use = "vo",
    .shortText = "Multi-cloud CLI, like jt for cloud providers",
};

cli::MaybeError Execute(cli::RunContext& context) { return cli::ExecuteRoot(rootCmd, context).error; }

}  // namespace vo::root
