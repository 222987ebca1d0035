// The completion log: standard error and the file named by BASH_COMP_DEBUG_FILE.
#pragma once

#include <string_view>

#include "internal/cli/io.h"

namespace vo::cli::completion {

// Appends "[Debug] " and the message to the debug file, when one is named and
// can be opened (a failed write there ends the process; a FIFO without a
// reader is skipped, a slow one is waited for), then echoes it to
// standard error when `echo` is set.
void LogCompletion(RunContext& context, std::string_view message, bool echo);

// One "[Debug] [Error] message" line, echoed.
void LogCompletionError(RunContext& context, std::string_view message);

}  // namespace vo::cli::completion
