// The completion script writers: each fills its shell's template for a program
// name in memory and writes the whole script in one write.
#pragma once

#include <string>
#include <string_view>

#include "internal/cli/error.h"
#include "internal/cli/io.h"

namespace vo::cli::completion {

// The script of `shell`, the name of a template (kShellTemplates); empty for a
// shell that has none.
std::string RenderScript(std::string_view shell, std::string_view programName, bool includeDescriptions);

using ScriptWriter = MaybeError (*)(std::string_view programName, OutputStream& out, bool includeDescriptions);

MaybeError WriteBashScript(std::string_view programName, OutputStream& out, bool includeDescriptions);
MaybeError WriteZshScript(std::string_view programName, OutputStream& out, bool includeDescriptions);
MaybeError WriteFishScript(std::string_view programName, OutputStream& out, bool includeDescriptions);
MaybeError WritePowerShellScript(std::string_view programName, OutputStream& out, bool includeDescriptions);

}  // namespace vo::cli::completion
