/*
 * Turns a shell name and a program name into a completion script. RenderScript looks up the
 * shell's template, derives the name variants it needs and fills the placeholders; the four public
 * writers only fix the shell name and pass through WriteScript, which hands the finished text to
 * the stream and returns the stream's result.
 */
#include "internal/cli/completion/scripts.h"

#include <array>

#include "internal/cli/completion/settings.h"
#include "internal/cli/completion/template.h"
#include "internal/cli/directive.h"

namespace vo::cli::completion {

namespace {

// A shell without a template gives an empty view, which RenderScript turns into an empty script,
// not an error.
std::string_view TemplateFor(std::string_view shell) {
  for (const ShellTemplate& candidate : kShellTemplates) {
    if (candidate.shell == shell) return candidate.text;
  }
  return {};
}

// The header lines' 36-column field; a longer name is written whole.
std::string NameField(std::string_view programName) {
  std::string field(programName);
  // The sizes are unsigned, so without this test a 40-byte name would wrap to a huge count. "vo"
  // gets 34 blanks.
  if (field.size() < 36) field.append(36 - field.size(), ' ');
  return field;
}

// Function and variable names cannot hold "-" or ":".
std::string SafeName(std::string_view programName) {
  std::string name(programName);
  for (char& c : name) {
    // "my-tool:v2.1" becomes "my_tool_v2.1": the dot stays.
    if (c == '-' || c == ':') c = '_';
  }
  return name;
}

MaybeError WriteScript(std::string_view shell, std::string_view programName, OutputStream& out,
                       bool includeDescriptions) {
  return out.Write(RenderScript(shell, programName, includeDescriptions));
}

}  // namespace

std::string RenderScript(std::string_view shell, std::string_view programName, bool includeDescriptions) {
  std::string field = NameField(programName);
  std::string safeName = SafeName(programName);
  std::string activeHelpVariable = EnvVarName(programName, "ACTIVE_HELP");
  // The derived texts above are locals that outlive this table, so they remain valid throughout
  // the fill.
  const std::array<TemplateValue, 12> values = {{
      {"PROGRAM", programName},
      {"PROGRAM_FIELD", field},
      {"SAFE_NAME", safeName},
      {"REQUEST_COMMAND", includeDescriptions ? kRequestCommandName : kRequestCommandNoDescriptions},
      {"DIRECTIVE_ERROR", "1"},
      {"DIRECTIVE_NO_SPACE", "2"},
      {"DIRECTIVE_NO_FILE_COMP", "4"},
      {"DIRECTIVE_FILTER_FILE_EXT", "8"},
      {"DIRECTIVE_FILTER_DIRS", "16"},
      {"DIRECTIVE_KEEP_ORDER", "32"},
      {"ACTIVE_HELP_MARKER", kActiveHelpMarker},
      {"ACTIVE_HELP_VAR", activeHelpVariable},
  }};
  // The table spells these numbers as text; a changed directive value stops the build here instead
  // of leaving the scripts with old numbers.
  static_assert(DirectiveError == 1 && DirectiveNoSpace == 2 && DirectiveNoFileComp == 4 &&
                DirectiveFilterFileExt == 8 && DirectiveFilterDirs == 16 && DirectiveKeepOrder == 32);
  return FillTemplate(TemplateFor(shell), values);
}

MaybeError WriteBashScript(std::string_view programName, OutputStream& out, bool includeDescriptions) {
  return WriteScript("bash", programName, out, includeDescriptions);
}
MaybeError WriteZshScript(std::string_view programName, OutputStream& out, bool includeDescriptions) {
  return WriteScript("zsh", programName, out, includeDescriptions);
}
MaybeError WriteFishScript(std::string_view programName, OutputStream& out, bool includeDescriptions) {
  return WriteScript("fish", programName, out, includeDescriptions);
}
MaybeError WritePowerShellScript(std::string_view programName, OutputStream& out, bool includeDescriptions) {
  return WriteScript("powershell", programName, out, includeDescriptions);
}

}  // namespace vo::cli::completion
