// A command tree richer than vo's own: aliases, nested available and hidden
// children, a command that is not available, flags with and without
// shorthand, a hidden flag, a default of true, an argsCompleter that also
// yields an active-help entry, and an action that reports what it was given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/command.h"

namespace vo::testing {

inline cli::Completions DeployTargets(const cli::CompletionContext& context) {
  cli::Completions completions;
  if (!context.positional.empty()) return completions;
  for (std::string_view target : {"alpha\tthe first\nsecond line", "beta", "alpine\t "}) {
    if (target.starts_with(context.toComplete)) completions.candidates.emplace_back(target);
  }
  completions.candidates.emplace_back("_activeHelp_ Pick a target");
  completions.directive = cli::DirectiveNoSpace | cli::DirectiveKeepOrder;
  return completions;
}

inline cli::MaybeError Succeed(cli::CommandSpec&, const cli::Words&, cli::RunContext&) { return std::nullopt; }

// Writes what the run gave it, such as "deploy x --force as d": its
// positional words, its force flag when set, and the word it was called as.
inline cli::MaybeError ReportDeploy(cli::CommandSpec& command, const cli::Words& positional, cli::RunContext& context) {
  std::string report = "deploy";
  for (std::string_view word : positional) {
    report += ' ';
    report += word;
  }
  if (cli::FlagByName(command.flags, "force")->value) report += " --force";
  report += " as ";
  report += command.calledAs;
  report += '\n';
  return context.out->Write(report);
}

inline constexpr std::string_view kDeployAliases[] = {"d", "dep"};

// The help of deploy, once the help flag is in its table.
inline const std::string kDeployHelp =
    "Deploy things\n"
    "\n"
    "Usage:\n"
    "  app deploy [target] [flags]\n"
    "\n"
    "Aliases:\n"
    "  deploy, d, dep\n"
    "\n"
    "Flags:\n"
    "      --dry-run   only show\n"
    "  -f, --force     skip checks\n"
    "  -h, --help      help for deploy\n";

struct FixtureTree {
  cli::CommandSpec root{.use = "app", .shortText = "A fixture app", .longText = "App does things.\n \t\xc2\xa0\n"};
  cli::CommandSpec deploy{.use = "deploy [target]",
                          .aliases = kDeployAliases,
                          .shortText = "Deploy things",
                          .argsCompleter = DeployTargets,
                          .action = ReportDeploy};
  cli::CommandSpec config{.use = "config", .shortText = "Configure things"};
  cli::CommandSpec configGet{.use = "get", .shortText = "Show a setting", .action = Succeed};
  cli::CommandSpec configSet{.use = "set", .shortText = "Change a setting", .hidden = true, .action = Succeed};
  cli::CommandSpec secretTool{
      .use = "internal-tool-long-name", .shortText = "Hidden", .hidden = true, .action = Succeed};
  cli::CommandSpec empty{.use = "empty", .shortText = "Neither runnable nor a parent"};

  cli::FlagSpec flags[5];

  FixtureTree() {
    cli::DefineBoolFlag(root.flags, flags[0], "verbose", "v", false, "say more");
    cli::DefineBoolFlag(root.flags, flags[1], "quiet", "", true, "be quiet");
    cli::DefineBoolFlag(root.flags, flags[2], "secret", "s", false, "not shown");
    cli::FlagByName(root.flags, "secret")->hidden = true;
    cli::DefineBoolFlag(deploy.flags, flags[3], "force", "f", false, "skip checks");
    cli::DefineBoolFlag(deploy.flags, flags[4], "dry-run", "", false, "only show");
    cli::AttachChild(root, deploy);
    cli::AttachChild(root, config);
    cli::AttachChild(config, configGet);
    cli::AttachChild(config, configSet);
    cli::AttachChild(root, secretTool);
    cli::AttachChild(root, empty);
  }
  // Every command of the tree, parents before their children.
  std::vector<cli::CommandSpec*> Commands() {
    return {&root, &deploy, &config, &configGet, &configSet, &secretTool, &empty};
  }

  // What a test's runs or parses left behind is freed with the tree.
  ~FixtureTree() { cli::ResetRunState(root); }
  FixtureTree(const FixtureTree&) = delete;
  FixtureTree& operator=(const FixtureTree&) = delete;
};

}  // namespace vo::testing
