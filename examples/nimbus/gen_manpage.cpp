// Writes the manual page nimbus(1) from nimbus's command tree, so that the
// tests see the generator render a tree with children and value flags.
//
//   nimbus_gen_manpage OUTPUT VERSION DATE
#include "examples/nimbus/tree.h"
#include "tools/manpage_writer.h"

namespace {

using vo::manpage::Bold;

void WriteDescription(std::ostream& page, const vo::cli::CommandSpec& root) {
  page << Bold(root.Name()) << " is a fictional cloud tool that exercises the command framework:\n"
       << "commands in two levels, flags that take values, a flag that every command inherits,\n"
       << "and completion of each of them.\n"
       << ".PP\n"
       << "Run alone, " << Bold(root.Name()) << " prints its help on standard output.\n"
       << "A word that names no command, or a flag that the command does not define,\n"
       << "is reported on standard error, followed by the usage of the command.\n";
}

}  // namespace

int main(int argc, char** argv) { return vo::manpage::WriteManualPage(argc, argv, nimbus::Tree(), WriteDescription); }
