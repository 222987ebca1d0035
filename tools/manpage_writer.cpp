// Writes a program's manual page from its command tree: the root and the
// completion commands as a completion run builds them, with their short
// texts and flags. The program gives its description; see manpage_writer.h.
#include "tools/manpage_writer.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/command.h"
#include "internal/cli/completion/command.h"
#include "internal/cli/completion/settings.h"
#include "internal/cli/flags.h"
#include "internal/cli/help.h"

namespace vo::manpage {

using cli::CommandSpec;
using cli::FlagSpec;

namespace {

// Names, flags and commands, which the reader types as they stand: the dashes
// are minus signs, not hyphens. Used after a macro, never at a line's start.
std::string Literal(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// Running text from the tree: backslashes escaped, and a leading control
// character kept from being read as a request.
std::string Prose(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// The forms of a flag as the help text lists them: -h, --help, and the
// value a value flag takes: --region string.
std::string FlagForms(const FlagSpec& flag) {
  std::string forms;
  if (!flag.shorthand.empty()) forms = Bold("-" + std::string(flag.shorthand)) + ", ";
  forms += Bold("--" + std::string(flag.name));
  if (flag.kind != cli::FlagKind::kBool) forms += " \\fI" + std::string(cli::FlagTypeWord(flag.kind)) + "\\fR";
  return forms;
}

std::string FlagInSynopsis(const FlagSpec& flag) {
  std::string forms;
  if (!flag.shorthand.empty()) forms = Bold("-" + std::string(flag.shorthand)) + "|";
  return "[" + forms + Bold("--" + std::string(flag.name)) + "]";
}

// Every command a user can reach, root first, children in name order; each
// has the help flag, as it gets when it runs.
void Collect(CommandSpec& command, std::vector<CommandSpec*>& commands) {
  if (command.hidden) return;
  vo::cli::AddHelpToFlags(command);
  commands.push_back(&command);
  for (CommandSpec* child : vo::cli::ChildrenByName(command)) Collect(*child, commands);
}

std::vector<const FlagSpec*> VisibleFlags(const CommandSpec& command) {
  std::vector<const FlagSpec*> flags;
  for (const FlagSpec* flag : vo::cli::OwnFlags(command.flags)) {
    if (!flag->hidden) flags.push_back(flag);
  }
  return flags;
}

void WriteHeader(std::ostream& page, const CommandSpec& root, std::string_view version, std::string_view date) {
  std::string upper;
  for (char c : root.Name()) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  page << ".\\\" Generated from the command tree by tools/gen_manpage.cpp; do not edit.\n"
       << ".TH " << upper << " 1 \"" << date << "\" \"" << Literal(root.Name()) << " " << version
       << "\" \"User Commands\"\n"
       // Left-adjusted: the page is full of paths and commands.
       << ".ad l\n"
       << ".SH NAME\n"
       << Literal(root.Name()) << " \\- " << Prose(root.shortText) << "\n";
}

void WriteSynopsis(std::ostream& page, const std::vector<CommandSpec*>& commands) {
  page << ".SH SYNOPSIS\n";
  bool first = true;
  for (const CommandSpec* command : commands) {
    if (command->parent != nullptr && !command->Runnable()) continue;
    if (!first) page << ".br\n";
    first = false;
    page << ".B " << Literal(command->Path()) << "\n";
    for (const FlagSpec* flag : VisibleFlags(*command)) page << FlagInSynopsis(*flag) << "\n";
  }
}

void WriteCommands(std::ostream& page, const std::vector<CommandSpec*>& commands) {
  page << ".SH COMMANDS\n";
  for (const CommandSpec* command : commands) {
    if (command->parent == nullptr) continue;
    page << ".TP\n"
         << ".B " << Literal(command->Path()) << "\n"
         << Prose(command->shortText) << "\n";
  }
}

// One entry per flag name; a flag that several commands share is listed once
// with the commands that have it.
void WriteOptions(std::ostream& page, const std::vector<CommandSpec*>& commands) {
  struct Entry {
    const FlagSpec* flag;
    std::vector<std::string> paths;
    std::vector<std::string> usages;
  };
  std::map<std::string_view, Entry> entries;
  for (const CommandSpec* command : commands) {
    for (const FlagSpec* flag : VisibleFlags(*command)) {
      Entry& entry = entries.try_emplace(flag->name, Entry{flag, {}, {}}).first->second;
      entry.paths.push_back(command->Path());
      if (std::find(entry.usages.begin(), entry.usages.end(), flag->usage) == entry.usages.end()) {
        entry.usages.emplace_back(flag->usage);
      }
    }
  }
  page << ".SH OPTIONS\n";
  for (const auto& [name, entry] : entries) {
    page << ".TP\n" << FlagForms(*entry.flag) << "\n";
    if (entry.paths.size() == commands.size()) {
      page << "Every command:\n";
    } else {
      for (size_t index = 0; index < entry.paths.size(); ++index) {
        page << Bold(entry.paths[index]) << (index + 1 < entry.paths.size() ? ",\n" : "");
      }
      page << (entry.flag->persistent ? " and every command below it:\n" : ":\n");
    }
    if (entry.usages.size() == 1) {
      page << Prose(entry.usages.front()) << ".\n";
    } else if (entry.flag->autoAdded) {
      // The help flag's text names its command: "help for vo", "help for bash".
      page << "help for the command, on standard output.\n";
    } else {
      for (size_t index = 0; index < entry.usages.size(); ++index) {
        page << Prose(entry.usages[index]) << (index + 1 < entry.usages.size() ? ";\n" : ".\n");
      }
    }
  }
}

void WriteEnvironment(std::ostream& page, const CommandSpec& root) {
  using vo::cli::completion::EnvVarName;
  using vo::cli::completion::kFrameworkName;
  std::string descriptions = EnvVarName(root.Name(), "COMPLETION_DESCRIPTIONS");
  std::string sharedDescriptions = EnvVarName(kFrameworkName, "COMPLETION_DESCRIPTIONS");
  std::string activeHelp = EnvVarName(root.Name(), "ACTIVE_HELP");
  page << ".SH ENVIRONMENT\n"
       << "Only completion requests read the environment.\n"
       << ".TP\n.B " << Literal(descriptions) << "\n"
       << "A false value (0, f, F, FALSE, false, False) leaves the descriptions out of\n"
       << "completion candidates; a true value (1, t, T, TRUE, true, True) keeps them.\n"
       << "Any other value is ignored, and descriptions stay on.\n"
       << ".TP\n.B " << Literal(sharedDescriptions) << "\n"
       << "Read in place of " << Bold(descriptions) << " when that one is unset or empty.\n"
       << ".TP\n.B " << Literal(activeHelp) << "\n"
       << "When exactly 0, completion answers leave out active-help entries,\n"
       << "the hints that the scripts show beside the candidates.\n"
       << ".TP\n.B BASH_COMP_DEBUG_FILE\n"
       << "When set and not empty, names a file to which the completion scripts append\n"
       << "their debug lines, and " << Bold(root.Name()) << " the error of a completion request that fails.\n";
}

// A command line set apart, as the user types it.
std::string Example(std::string_view line) {
  return "By hand, in the running shell:\n.RS\n.EX\n" + Literal(line) + "\n.EE\n.RE\n";
}

// Text that is never broken across lines, at its blanks or by hyphenation.
std::string Unbroken(std::string_view text) {
  std::string out = "\\%";
  for (char c : Literal(text)) {
    if (c == ' ') {
      out += "\\ ";
    } else {
      out += c;
    }
  }
  return out;
}

// A path in italics, never broken by hyphenation.
std::string PathLine(std::string_view path, std::string_view after = "") {
  return ".IR \\%" + Literal(path) + (after.empty() ? "" : " " + std::string(after)) + "\n";
}

void WriteCompletion(std::ostream& page, const CommandSpec& root) {
  std::string program(root.Name());
  page << ".SH SHELL COMPLETION\n"
       << "Installed from a package or with\n"
       << ".BR \"cmake \\-\\-install\" ,\n"
       << "the completion scripts are found by bash, zsh and fish in a new shell,\n"
       << "with nothing to add to its startup files but what is said below.\n"
       << "Each script asks " << Bold(program) << " itself for the candidates.\n"
       << ".TP\n.B bash\n"
       << "Needs the bash-completion package, which loads\n"
       << PathLine("share/bash-completion/completions/" + program) << "the first time " << Bold(program)
       << " is completed;\n"
       << "Debian's default\n"
       << PathLine("~/.bashrc") << "starts bash-completion.\n"
       << Example("source <(" + program + " completion bash)") << ".TP\n.B zsh\n"
       << "Needs the completion system, turned on once by the line\n"
       << ".B " << Unbroken("autoload -U compinit; compinit") << "\n"
       << "in\n"
       << PathLine("~/.zshrc", ";") << "it then finds\n"
       << PathLine("_" + program) << "on the function path, in\n"
       << PathLine("share/zsh/site-functions") << "or, for Debian's zsh, in\n"
       << PathLine("share/zsh/vendor-completions", ".") << Example("source <(" + program + " completion zsh)")
       << ".TP\n.B fish\n"
       << "Needs nothing: fish loads\n"
       << PathLine("share/fish/vendor_completions.d/" + program + ".fish") << "by itself.\n"
       << Example(program + " completion fish | source") << ".TP\n.B PowerShell\n"
       << "Needs a line in the profile, the file that\n.B $PROFILE\nnames;\n"
       << PathLine("share/" + program + "/README") << "gives the line that loads the installed script.\n"
       << Example(program + " completion powershell | Out-String | Invoke-Expression") << ".PP\n"
       << "The paths above are under the installation prefix:\n"
       << PathLine("/usr") << "for the Debian package,\n"
       << PathLine("/usr/local") << "by default for\n"
       << ".BR \"cmake \\-\\-install\" .\n"
       << "A script written with\n"
       << ".B \\-\\-no\\-descriptions\n"
       << "offers the candidates without their descriptions.\n";
}

void WriteExitStatus(std::ostream& page) {
  page << ".SH EXIT STATUS\n"
       << "0 after success and after help; 1 after any error.\n";
}

}  // namespace

std::string Bold(std::string_view text) { return "\\fB" + Literal(text) + "\\fR"; }

int WriteManualPage(int argc, char** argv, CommandSpec& root, DescriptionWriter writeDescription) {
  if (argc != 4) {
    std::cerr << "usage: " << (argc > 0 ? argv[0] : "gen_manpage") << " OUTPUT VERSION DATE\n";
    return 2;
  }
  // Every build writes the page, so a definition mistake stops every build.
  std::vector<std::string> problems = cli::DefinitionProblems(root);
  for (const std::string& problem : problems) std::cerr << argv[0] << ": " << problem << "\n";
  if (!problems.empty()) return 1;
  // The tree of a run that reaches `completion`, as the dispatcher builds it.
  cli::completion::CompletionCommandStorage storage;
  cli::completion::AttachCompletionCommand(root, {"completion"}, storage);
  std::vector<CommandSpec*> commands;
  Collect(root, commands);

  std::ofstream page(argv[1], std::ios::binary | std::ios::trunc);
  WriteHeader(page, root, argv[2], argv[3]);
  WriteSynopsis(page, commands);
  page << ".SH DESCRIPTION\n";
  writeDescription(page, root);
  WriteCommands(page, commands);
  WriteOptions(page, commands);
  WriteEnvironment(page, root);
  WriteCompletion(page, root);
  WriteExitStatus(page);
  // The help flags that Collect added are freed with the run state.
  cli::ResetRunState(root);
  cli::DetachChild(root, storage.completion);
  page.close();
  if (!page) {
    std::cerr << argv[0] << ": cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

}  // namespace vo::manpage
