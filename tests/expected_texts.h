// Help and usage texts of the real command tree, as users see them.
#pragma once

#include <string>

namespace vo::testing {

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

inline const std::string kCompletionHelp =
    "Generate the autocompletion script for vo for the specified shell.\n"
    "See each sub-command's help for details on how to use the generated script.\n"
    "\n" +
    kCompletionUsage;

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
  return "Usage:\n"
         "  vo completion " + shell + " [flags]\n"
         "\n"
         "Flags:\n"
         "  -h, --help              help for " + shell + "\n"
         "      --no-descriptions   disable completion descriptions\n";
}

inline const std::string kRequestUsage =
    "Usage:\n"
    "  vo __complete [command-line]\n"
    "\n"
    "Aliases:\n"
    "  __complete, __completeNoDesc\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for __complete\n";

}  // namespace vo::testing
