#include "internal/cli/completion/command.h"

#include "internal/cli/completion/candidates.h"
#include "internal/cli/completion/settings.h"
#include "internal/cli/lookup.h"

namespace vo::cli::completion {

namespace {

constexpr std::string_view kCompletionLongText =
    "Generate the autocompletion script for %[1]s for the specified shell.\n"
    "See each sub-command's help for details on how to use the generated script.\n";

struct ShellDefinition {
  std::string_view name;
  std::string_view shortText;
  std::string_view longText;  // "%[1]s" stands for the program name
  bool disableFlagsInUseLine;
  ScriptWriter writer;
};

constexpr ShellDefinition kShells[4] = {
    {"bash",
     "Generate the autocompletion script for bash",
     "Generate the autocompletion script for the bash shell.\n\n"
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
     true, WriteBashScript},
    {"zsh",
     "Generate the autocompletion script for zsh",
     "Generate the autocompletion script for the zsh shell.\n\n"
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
     false, WriteZshScript},
    {"fish",
     "Generate the autocompletion script for fish",
     "Generate the autocompletion script for the fish shell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t%[1]s completion fish | source\n\n"
     "To load completions for every new session, execute once:\n\n"
     "\t%[1]s completion fish > ~/.config/fish/completions/%[1]s.fish\n\n"
     "You will need to start a new shell for this setup to take effect.\n",
     false, WriteFishScript},
    {"powershell",
     "Generate the autocompletion script for powershell",
     "Generate the autocompletion script for powershell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t%[1]s completion powershell | Out-String | Invoke-Expression\n\n"
     "To load completions for every new session, add the output of the above command\n"
     "to your powershell profile.\n",
     false, WritePowerShellScript},
};

// Every "%[1]s" of `format` replaced by the program name.
std::string WithProgramName(std::string_view format, std::string_view programName) {
  constexpr std::string_view kMark = "%[1]s";
  std::string text;
  size_t position = 0;
  for (size_t found; (found = format.find(kMark, position)) != std::string_view::npos; position = found + kMark.size()) {
    text.append(format.substr(position, found - position));
    text.append(programName);
  }
  text.append(format.substr(position));
  return text;
}

MaybeError WriteShellScript(CommandSpec& command, const Words&, RunContext& context) {
  const auto& binding = *static_cast<const ShellBinding*>(command.actionData);
  return binding.writer(command.Root().Name(), *context.out, !*binding.noDescriptions);
}

void BuildShellCommands(CommandSpec& root, CompletionCommandStorage& storage, bool withLongTexts) {
  storage.noDescriptions = false;
  for (size_t index = 0; index < std::size(kShells); ++index) {
    const ShellDefinition& definition = kShells[index];
    CommandSpec& shell = storage.shells[index];
    if (withLongTexts) storage.shellLongTexts[index] = WithProgramName(definition.longText, root.Name());
    storage.bindings[index] = ShellBinding{definition.writer, &storage.noDescriptions};
    shell.use = definition.name;
    shell.shortText = definition.shortText;
    shell.longText = storage.shellLongTexts[index];
    shell.argsRule = ArgsNone();
    shell.argsCompleter = NoFileCandidates;
    shell.action = WriteShellScript;
    shell.actionData = &storage.bindings[index];
    shell.disableFlagsInUseLine = definition.disableFlagsInUseLine;
    DefineBoolFlag(shell.flags, "no-descriptions", "", false, "disable completion descriptions",
                   &storage.noDescriptions);
    AttachChild(storage.completion, shell);
  }
}

}  // namespace

void AttachCompletionCommand(CommandSpec& root, const Words& args, CompletionCommandStorage& storage) {
  CommandSpec& completion = storage.completion;
  completion.use = "completion";
  completion.shortText = "Generate the autocompletion script for the specified shell";
  completion.argsRule = ArgsNone();
  completion.argsCompleter = NoFileCandidates;
  AttachChild(root, completion);

  LookupResult lookup = FindCommand(root, args);
  bool atCompletion = lookup.target == &completion;
  bool requestAboutCompletion = lookup.target->Name() == kRequestCommandName && lookup.words.size() >= 2 &&
                                lookup.words.front() == "completion";
  if (!atCompletion && !requestAboutCompletion) {
    DetachChild(root, completion);
    return;
  }
  // A completion request shows no help, so it needs no long text; they are
  // the bulk of what building these commands costs.
  if (atCompletion) {
    storage.completionLongText = WithProgramName(kCompletionLongText, root.Name());
    completion.longText = storage.completionLongText;
  }
  BuildShellCommands(root, storage, atCompletion);
}

}  // namespace vo::cli::completion
