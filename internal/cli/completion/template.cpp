/*
 * Fills a script template in one left-to-right pass. Inserted values go straight to the output and
 * are not scanned again, so a value that contains a placeholder stays literal.
 */
#include "internal/cli/completion/template.h"

namespace vo::cli::completion {

std::string FillTemplate(std::string_view text, std::span<const TemplateValue> values) {
  std::string filled;
  filled.reserve(text.size() + text.size() / 8);
  size_t position = 0;
  while (position < text.size()) {
    size_t open = text.find("@@", position);
    if (open == std::string_view::npos) break;
    size_t close = text.find("@@", open + 2);
    if (close == std::string_view::npos) break;
    std::string_view name = text.substr(open + 2, close - open - 2);
    const TemplateValue* match = nullptr;
    for (const TemplateValue& value : values) {
      if (value.name == name) match = &value;
    }
    if (match == nullptr) {
      // Not a placeholder: keep the first marker and look again after it.
      filled.append(text.substr(position, open + 2 - position));
      // The closing marker may open the next placeholder: in "@@x@@PROGRAM@@" with only PROGRAM
      // known, the search resumes at "x" and still fills PROGRAM.
      position = open + 2;
      continue;
    }
    filled.append(text.substr(position, open - position));
    filled.append(match->value);
    position = close + 2;
  }
  filled.append(text.substr(position));
  return filled;
}

}  // namespace vo::cli::completion
