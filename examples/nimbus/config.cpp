// nimbus config: change a setting, show settings.
#include <array>
#include <string>

#include "examples/nimbus/tree.h"

namespace nimbus {

namespace {

constexpr std::string_view kSettings[] = {"output", "profile", "region"};

// The order in which the settings apply, which the shell must keep.
Completions SettingsInOrder(const CompletionContext&) {
  return {{"region", "profile", "output"}, vo::cli::DirectiveKeepOrder | vo::cli::DirectiveNoFileComp};
}

// "set KEY=VALUE"; words after the value belong to it.
MaybeError SetSetting(CommandSpec&, const Words& words, RunContext& context) {
  std::string text = "set ";
  text += words[0];
  text += '=';
  for (size_t index = 1; index < words.size(); ++index) {
    if (index > 1) text += ' ';
    text += words[index];
  }
  text += '\n';
  return Print(context, text);
}

// The words it got, on one line.
MaybeError GetSettings(CommandSpec&, const Words& words, RunContext& context) {
  std::string text;
  for (std::string_view word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  text += '\n';
  return Print(context, text);
}

constinit CommandSpec setCmd{
    .use = "set",
    .shortText = "Change a setting",
    .argsRule = vo::cli::ArgsAtLeast(2),
    .validArgs = kSettings,
    .action = SetSetting,
};

constinit CommandSpec getCmd{
    .use = "get",
    .shortText = "Show settings in the order they apply",
    .argsCompleter = SettingsInOrder,
    .action = GetSettings,
};

constinit auto kConfigCommands = std::to_array<CommandSpec*>({&setCmd, &getCmd});

}  // namespace

constinit CommandSpec configCmd{
    .use = "config",
    .shortText = "Read and write settings",
    .subcommands = kConfigCommands,
};

}  // namespace nimbus
