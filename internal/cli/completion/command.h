// The `completion` command and its shell subcommands.
#pragma once

#include <iterator>
#include <string>

#include "internal/cli/command.h"
#include "internal/cli/completion/scripts.h"

namespace vo::cli::completion {

// The action of a shell subcommand: the script of `write` for the root's name,
// with descriptions unless the command's own --no-descriptions flag is set.
template <ScriptWriter write>
MaybeError WriteShellScript(CommandSpec& command, const Words&, RunContext& context) {
  bool noDescriptions = FlagByName(command.flags, "no-descriptions")->value;
  return write(command.Root().Name(), *context.out, !noDescriptions);
}

struct ShellCommand {
  std::string_view name;
  std::string_view shortText;
  std::string_view longText;  // "%[1]s" stands for the program name
  bool disableFlagsInUseLine;
  Action action;
};

// The shells vo writes completion scripts for, in the order `completion`
// attaches them. The build embeds one template per shell; CMakeLists.txt says
// what else a new shell needs.
inline constexpr ShellCommand kShellCommands[] = {
    {.name = "bash",
     .shortText = "Generate the autocompletion script for bash",
     .longText = "Generate the autocompletion script for the bash shell.\n\n"
                 "This script depends on the 'bash-completion' package.\n"
                 "If it is not installed already, you can install it via your OS's package manager.\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\tsource <(%[1]s completion bash)\n\n"
                 "To load completions for every new session, execute once:\n\n"
                 "#### Linux:\n\n"
                 "\t%[1]s completion bash > /etc/bash_completion.d/%[1]s\n\n"
                 "#### macOS:\n\n"
                 "\t%[1]s completion bash > $(brew --prefix)/etc/bash_completion.d/%[1]s\n\n"
                 "You will need to start a new shell for this setup to take effect.\n",
     .disableFlagsInUseLine = true,
     .action = WriteShellScript<WriteBashScript>},
    {.name = "zsh",
     .shortText = "Generate the autocompletion script for zsh",
     .longText = "Generate the autocompletion script for the zsh shell.\n\n"
                 "If shell completion is not already enabled in your environment you will need\n"
                 "to enable it.  You can execute the following once:\n\n"
                 "\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\tsource <(%[1]s completion zsh)\n\n"
                 "To load completions for every new session, execute once:\n\n"
                 "#### Linux:\n\n"
                 "\t%[1]s completion zsh > \"${fpath[1]}/_%[1]s\"\n\n"
                 "#### macOS:\n\n"
                 "\t%[1]s completion zsh > $(brew --prefix)/share/zsh/site-functions/_%[1]s\n\n"
                 "You will need to start a new shell for this setup to take effect.\n",
     .disableFlagsInUseLine = false,
     .action = WriteShellScript<WriteZshScript>},
    {.name = "fish",
     .shortText = "Generate the autocompletion script for fish",
     .longText = "Generate the autocompletion script for the fish shell.\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\t%[1]s completion fish | source\n\n"
                 "To load completions for every new session, execute once:\n\n"
                 "\t%[1]s completion fish > ~/.config/fish/completions/%[1]s.fish\n\n"
                 "You will need to start a new shell for this setup to take effect.\n",
     .disableFlagsInUseLine = false,
     .action = WriteShellScript<WriteFishScript>},
    {.name = "powershell",
     .shortText = "Generate the autocompletion script for powershell",
     .longText = "Generate the autocompletion script for powershell.\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\t%[1]s completion powershell | Out-String | Invoke-Expression\n\n"
                 "To load completions for every new session, add the output of the above command\n"
                 "to your powershell profile.\n",
     .disableFlagsInUseLine = false,
     .action = WriteShellScript<WritePowerShellScript>},
};

// Storage for the completion commands of one run.
struct CompletionCommandStorage {
  CommandSpec completion;
  std::string completionLongText;
  CommandSpec shells[std::size(kShellCommands)];
  FlagSpec noDescriptionsFlags[std::size(kShellCommands)];
  std::string shellLongTexts[std::size(kShellCommands)];
};

// Attaches `completion` and keeps it, with its shell subcommands, only when
// the arguments lead to it: directly, or through a completion request whose
// words start with `completion` and one more word.
void AttachCompletionCommand(CommandSpec& root, const Words& args, CompletionCommandStorage& storage);

}  // namespace vo::cli::completion
