// The example program's tree: children, aliases, value and inherited flags,
// and completers that answer every directive.
#include "examples/nimbus/tree.h"
#include "fuzz/fuzzed_tree.h"

namespace vo::fuzz {

cli::CommandSpec& FuzzedTree() { return nimbus::Tree(); }

// `nimbus debug` echoes its words, and may be given none.
bool EverySuccessWrites() { return false; }

}  // namespace vo::fuzz
