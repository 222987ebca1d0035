// vo's own tree: a root without children, completion attached on demand.
#include "fuzz/fuzzed_tree.h"
#include "internal/cmd/root/root.h"

namespace vo::fuzz {

cli::CommandSpec& FuzzedTree() { return root::Tree(); }

bool EverySuccessWrites() { return true; }

}  // namespace vo::fuzz
