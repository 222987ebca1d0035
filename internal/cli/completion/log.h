// The completion log: standard error and the file named by BASH_COMP_DEBUG_FILE.
#pragma once

#include <string_view>

#include "internal/cli/io.h"

namespace vo::cli::completion {

// Appends "[Debug] " and the message to the debug file, when one is named and
// is a regular file or can be made as a new one (anything else, a terminal,
// device, FIFO or folder, is skipped; a failed write there ends the process),
// then echoes it to standard error when `echo` is set.
void LogCompletion(RunContext& context, std::string_view message, bool echo);

// One "[Debug] [Error] message" line, echoed.
void LogCompletionError(RunContext& context, std::string_view message);

}  // namespace vo::cli::completion
