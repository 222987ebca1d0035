#include "internal/cli/completion/command.h"

#include <algorithm>

#include "internal/cli/completion/candidates.h"
#include "internal/cli/completion/settings.h"
#include "internal/cli/lookup.h"

namespace vo::cli::completion {

namespace {

constexpr std::string_view kCompletionLongText =
    "Generate the autocompletion script for %[1]s for the specified shell.\n"
    "See each sub-command's help for details on how to use the generated script.\n";

// Every "%[1]s" of `format` replaced by the program name.
std::string WithProgramName(std::string_view format, std::string_view programName) {
  constexpr std::string_view kMark = "%[1]s";
  std::string text;
  size_t position = 0;
  for (size_t found; (found = format.find(kMark, position)) != std::string_view::npos;
       position = found + kMark.size()) {
    text.append(format.substr(position, found - position));
    text.append(programName);
  }
  text.append(format.substr(position));
  return text;
}

void BuildShellCommands(CommandSpec& root, CompletionCommandStorage& storage, bool withLongTexts) {
  for (size_t index = 0; index < std::size(kShellCommands); ++index) {
    const ShellCommand& definition = kShellCommands[index];
    CommandSpec& shell = storage.shells[index];
    if (withLongTexts) storage.shellLongTexts[index] = WithProgramName(definition.longText, root.Name());
    shell.use = definition.name;
    shell.shortText = definition.shortText;
    shell.longText = storage.shellLongTexts[index];
    shell.argsRule = ArgsNone();
    shell.argsCompleter = NoFileCandidates;
    shell.action = definition.action;
    shell.disableFlagsInUseLine = definition.disableFlagsInUseLine;
    DefineBoolFlag(shell.flags, storage.noDescriptionsFlags[index], "no-descriptions", "", false,
                   "disable completion descriptions");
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

  // Only the first command word matters: the shell commands are not
  // attached yet, and the request command has no children.
  std::optional<std::string_view> first = FirstCommandWord(args, root.flags);
  CommandSpec* named =
      first && (*first == completion.use || *first == kRequestCommandName || *first == kRequestCommandNoDescriptions)
          ? FindChild(root, *first)
          : nullptr;
  bool atCompletion = named == &completion;
  bool requestAboutCompletion = false;
  if (named != nullptr && named->Name() == kRequestCommandName) {
    Words words = args;
    RemoveCommandWord(words, root.flags, *first);
    requestAboutCompletion = words.size() >= 2 && words.front() == "completion";
  }
  // Beside other commands, completion is one of them in every run; alone
  // under the root, it would keep the root from taking any words.
  bool besideOthers = std::any_of(root.subcommands.begin(), root.subcommands.end(),
                                  [](const CommandSpec* child) { return child->Available(); });
  if (!atCompletion && !requestAboutCompletion && !besideOthers) {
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
