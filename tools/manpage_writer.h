// The manual page of a program built on the framework, written from its
// command tree. Each program's generator is a main that gives its tree and
// the paragraphs of its DESCRIPTION section.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "internal/cli/command.h"

namespace vo::manpage {

// Writes the body of the DESCRIPTION section, in roff.
using DescriptionWriter = void (*)(std::ostream& page, const cli::CommandSpec& root);

// A name, flag or command in bold, its dashes as minus signs.
std::string Bold(std::string_view text);

// Handles the generator's command line, OUTPUT VERSION DATE, and writes the
// page; gives the exit status.
int WriteManualPage(int argc, char** argv, cli::CommandSpec& root, DescriptionWriter writeDescription);

}  // namespace vo::manpage
