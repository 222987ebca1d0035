// Help, usage and answer texts of the real command tree, as users see them.
#pragma once

#include <string>

namespace vo::testing {

// Holds the exact bytes that the tests expect from vo, so a changed space or line break in an
// output makes a comparison fail. The usage texts stand alone because error reports show them
// without the help above them, and the long help texts are built by appending the matching usage.
// That joining happens at start-up, so a string used in another one must be defined above it. The
// completion answers are standard output, while the notes and log lines belong to standard error.
inline const std::string kRootHelp = "Multi-cloud CLI, like jt for cloud providers\n\n";
inline const std::string kRootUsage = "Usage:\n\nFlags:\n  -h, --help   help for vo\n";

// The descriptions share one column: powershell is followed by two spaces and bash, six letters
// shorter, by eight. A change to the list of shells also touches the two shell answers further
// down.
inline const std::string kCompletionUsage =
    "Usage:\n"
    "  vo completion [command]\n"
    "\n"
    "Available Commands:\n"
    "  bash        Generate the autocompletion script for bash\n"
    "  fish        Generate the autocompletion script for fish\n"
    "  powershell  Generate the autocompletion script for powershell\n"
    "  zsh         Generate the autocompletion script for zsh\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for completion\n"
    "\n"
    "Use \"vo completion [command] --help\" for more information about a command.\n";

// The blank line before the usage comes from the last literal here, not from the usage text
// itself.
inline const std::string kCompletionHelp =
    "Generate the autocompletion script for vo for the specified shell.\n"
    "See each sub-command's help for details on how to use the generated script.\n"
    "\n" +
    kCompletionUsage;

// Separate from ShellUsage because its use line ends after the shell's name: ShellUsage("bash")
// would give "vo completion bash [flags]", which is not what vo prints.
inline const std::string kBashUsage =
    "Usage:\n"
    "  vo completion bash\n"
    "\n"
    "Flags:\n"
    "  -h, --help              help for bash\n"
    "      --no-descriptions   disable completion descriptions\n";

inline const std::string kBashHelp =
    "Generate the autocompletion script for the bash shell.\n"
    "\n"
    "This script depends on the 'bash-completion' package.\n"
    "If it is not installed already, you can install it via your OS's package manager.\n"
    "\n"
    "To load completions in your current shell session:\n"
    "\n"
    "\tsource <(vo completion bash)\n"
    "\n"
    "To load completions for every new session, execute once:\n"
    "\n"
    "#### Linux:\n"
    "\n"
    "\tvo completion bash > /etc/bash_completion.d/vo\n"
    "\n"
    "#### macOS:\n"
    "\n"
    "\tvo completion bash > $(brew --prefix)/etc/bash_completion.d/vo\n"
    "\n"
    "You will need to start a new shell for this setup to take effect.\n"
    "\n" +
    kBashUsage;

// zsh, fish and powershell differ from bash in the use line's flags suffix.
inline std::string ShellUsage(const std::string& shell) {
  // The name goes in twice: "zsh" gives "  vo completion zsh [flags]" and "help for zsh". It ends
  // its flag line, so a longer name does not move the description column.
  return "Usage:\n"
         "  vo completion " +
         shell +
         " [flags]\n"
         "\n"
         "Flags:\n"
         "  -h, --help              help for " +
         shell +
         "\n"
         "      --no-descriptions   disable completion descriptions\n";
}

// ShellUsage reads only its argument and literals, so calling it during start-up depends on no
// other string. The ${fpath[1]} and $(brew --prefix) parts are expected unexpanded, as written.
inline const std::string kZshHelp =
    "Generate the autocompletion script for the zsh shell.\n"
    "\n"
    "If shell completion is not already enabled in your environment you will need\n"
    "to enable it.  You can execute the following once:\n"
    "\n"
    "\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n"
    "\n"
    "To load completions in your current shell session:\n"
    "\n"
    "\tsource <(vo completion zsh)\n"
    "\n"
    "To load completions for every new session, execute once:\n"
    "\n"
    "#### Linux:\n"
    "\n"
    "\tvo completion zsh > \"${fpath[1]}/_vo\"\n"
    "\n"
    "#### macOS:\n"
    "\n"
    "\tvo completion zsh > $(brew --prefix)/share/zsh/site-functions/_vo\n"
    "\n"
    "You will need to start a new shell for this setup to take effect.\n"
    "\n" +
    ShellUsage("zsh");

inline const std::string kFishHelp =
    "Generate the autocompletion script for the fish shell.\n"
    "\n"
    "To load completions in your current shell session:\n"
    "\n"
    "\tvo completion fish | source\n"
    "\n"
    "To load completions for every new session, execute once:\n"
    "\n"
    "\tvo completion fish > ~/.config/fish/completions/vo.fish\n"
    "\n"
    "You will need to start a new shell for this setup to take effect.\n"
    "\n" +
    ShellUsage("fish");

inline const std::string kPowerShellHelp =
    "Generate the autocompletion script for powershell.\n"
    "\n"
    "To load completions in your current shell session:\n"
    "\n"
    "\tvo completion powershell | Out-String | Invoke-Expression\n"
    "\n"
    "To load completions for every new session, add the output of the above command\n"
    "to your powershell profile.\n"
    "\n" +
    ShellUsage("powershell");

// Follows the error message when the answer to a __complete request cannot be written, for example
// with standard output on /dev/full.
inline const std::string kRequestUsage =
    "Usage:\n"
    "  vo __complete [command-line]\n"
    "\n"
    "Aliases:\n"
    "  __complete, __completeNoDesc\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for __complete\n";

// The answer to `vo __complete completion ''`: the shell names with their
// descriptions, and without them.
inline const std::string kShellCandidatesAnswer =
    "bash\tGenerate the autocompletion script for bash\n"
    "fish\tGenerate the autocompletion script for fish\n"
    "powershell\tGenerate the autocompletion script for powershell\n"
    "zsh\tGenerate the autocompletion script for zsh\n"
    ":4\n";
// Same names and order as the answer above, without tab and description; the closing directive
// line stays.
inline const std::string kShellNamesAnswer = "bash\nfish\npowershell\nzsh\n:4\n";

// Comes after the log line, if there is one, while standard output carries the matching ":0".
inline const std::string kNoteDefault = "Completion ended with directive: DirectiveDefault\n";
inline const std::string kNoteNoFile = "Completion ended with directive: DirectiveNoFileComp\n";
// The log line of `vo __complete --x=`.
inline const std::string kFlagXLogLine = "[Debug] [Error] Subcommand 'vo' does not support flag 'x'\n";

// The message of a boolean flag given a text it does not accept; `quoted`
// is the text in its quoted form, as the message shows it twice.
inline std::string InvalidBoolMessage(const std::string& quoted, const std::string& flag) {
  // The quotes around the flag are added here, but the value must arrive already quoted: "maybe"
  // in its quotes and --force give: invalid argument "maybe" for "--force" flag: ParseBoolText:
  // parsing "maybe": invalid syntax. The "Error: " prefix and the line end are not included.
  return "invalid argument " + quoted + " for \"" + flag + "\" flag: ParseBoolText: parsing " + quoted +
         ": invalid syntax";
}

}  // namespace vo::testing
