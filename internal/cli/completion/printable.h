// Texts from completers made safe to show: what reaches the user's terminal
// is text, never a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace vo::cli::completion {

// Appends `text` as a terminal shows it as text: a TAB as a blank, other C0
// controls and DEL in caret form ("^[" for ESC), and each C1 control and
// each byte that is not part of valid UTF-8 as U+FFFD. Everything else,
// valid non-ASCII characters included, is copied unchanged.
void AppendPrintable(std::string& out, std::string_view text);

}  // namespace vo::cli::completion
