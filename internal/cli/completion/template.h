// Completion script templates and the one-pass filling of their placeholders.
//
// A template is a real script file. A placeholder is an upper-case name
// between "@@" marks, such as @@PROGRAM@@: a pair of at-signs around a name
// does not occur in any of the four shells' code by accident, and nothing else
// in the file needs escaping.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vo::cli::completion {

// One template as the build embeds it: the shell, which is the name of the
// template's file without its extension, and the file's bytes.
struct ShellTemplate {
  std::string_view shell;
  std::string_view text;
};

// Embedded at build time from internal/cli/completion/templates, one row for
// each shell of the build's list.
extern const std::span<const ShellTemplate> kShellTemplates;

struct TemplateValue {
  std::string_view name;  // without the "@@" marks
  std::string_view value;
};

// Replaces every @@NAME@@ whose NAME is among values. Anything else,
// including an unknown name, is copied unchanged.
std::string FillTemplate(std::string_view text, std::span<const TemplateValue> values);

}  // namespace vo::cli::completion
