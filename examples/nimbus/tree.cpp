/*
 * Joins the command groups and two small commands under one root, and holds what the groups share:
 * the region flag and the way out for text. The framework picks a command from the tree and calls
 * its action, which builds a string and passes it to Print. The objects are constinit, so they can
 * point at one another across files without depending on start-up order.
 */
#include "examples/nimbus/tree.h"

#include <array>

namespace nimbus {

namespace {

Completions Regions(const CompletionContext&) {
  // A TAB parts the candidate from its description.
  return {{"eu-west-1\tregion", "us-east-1\tregion", "us-west-2\tregion"}, vo::cli::DirectiveNoFileComp};
}

// Every word on a line of its own, as the framework handed it over.
MaybeError PrintWords(CommandSpec&, const Words& positional, RunContext& context) {
  std::string text;
  for (std::string_view word : positional) {
    text += word;
    text += '\n';
  }
  return Print(context, text);
}

MaybeError PrintVersion(CommandSpec&, const Words&, RunContext& context) { return Print(context, "nimbus 0.1.0\n"); }

// With flag parsing off, `debug --all x` hands PrintWords both words, "--all" included.
constinit CommandSpec debugCmd{
    .use = "debug",
    .shortText = "Print what the framework parsed",
    .hidden = true,
    .action = PrintWords,
    .disableFlagParsing = true,
};

constinit CommandSpec versionCmd{
    .use = "version",
    .shortText = "Print the version",
    .argsRule = vo::cli::ArgsNone(),
    .action = PrintVersion,
};

// The commands under the root, one per line.
constinit auto kCommands = std::to_array<CommandSpec*>({
    &instanceCmd,
    &storageCmd,
    &configCmd,
    &debugCmd,
    &versionCmd,
});

constinit auto kRootFlags = std::to_array<vo::cli::FlagSpec*>({&regionFlag.spec});

}  // namespace

constinit vo::cli::TextFlag regionFlag{
    "region", "r", "us-east-1", "the region to work in", {.persistent = true, .valueCompleter = Regions}};

constinit CommandSpec rootCmd{
    .use = "nimbus",
    .shortText = "Fictional cloud tool that exercises the command framework",
    .flags = {.defined = kRootFlags},
    .subcommands = kCommands,
};

// Each call returns the same mutable object, so successive runs in one process share its state.
CommandSpec& Tree() { return rootCmd; }

MaybeError Print(RunContext& context, const std::string& text) { return context.out->Write(text); }

}  // namespace nimbus
