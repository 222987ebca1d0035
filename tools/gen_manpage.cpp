// Writes the manual page vo(1) from vo's command tree. Run at build time;
// the page is never checked in.
//
//   vo_gen_manpage OUTPUT VERSION DATE
#include "internal/cmd/root/root.h"
#include "tools/manpage_writer.h"

namespace {

using vo::manpage::Bold;

void WriteDescription(std::ostream& page, const vo::cli::CommandSpec& root) {
  page << Bold(root.Name()) << " is a multi-cloud command-line tool.\n"
       << "This version has no cloud operations yet; it brings the command line itself\n"
       << "(help, flags and error reports) and shell completion for bash, zsh, fish and PowerShell.\n"
       << ".PP\n"
       << "Run alone, or with words that name no command, " << Bold(root.Name())
       << " prints its help on standard output.\n"
       << "A flag that the command does not define is reported on standard error,\n"
       << "followed by the usage of the command.\n";
}

}  // namespace

int main(int argc, char** argv) { return vo::manpage::WriteManualPage(argc, argv, vo::root::Tree(), WriteDescription); }
