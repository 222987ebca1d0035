#include "internal/cli/dispatch.h"

#include "internal/cli/completion/command.h"
#include "internal/cli/completion/request.h"
#include "internal/cli/help.h"
#include "internal/cli/lookup.h"

namespace vo::cli {

namespace {

// Puts the root back as it was before the run: the commands attached for the
// run are gone, and so are the help flag and the values that parsing set.
class RootRestorer {
 public:
  explicit RootRestorer(CommandSpec& root)
      : root_(root), flags_(root.flags), children_(root.children), calledAs_(root.calledAs) {}
  ~RootRestorer() {
    for (CommandSpec* child : root_.children) child->parent = nullptr;
    root_.children = std::move(children_);
    root_.flags = std::move(flags_);
    root_.calledAs = calledAs_;
  }
  RootRestorer(const RootRestorer&) = delete;
  RootRestorer& operator=(const RootRestorer&) = delete;

 private:
  CommandSpec& root_;
  FlagTable flags_;
  std::vector<CommandSpec*> children_;
  std::string_view calledAs_;
};

}  // namespace

MaybeError RunCommand(CommandSpec& command, const Words& words, RunContext& context) {
  AddHelpToFlags(command);
  if (!command.disableFlagParsing) {
    if (MaybeError error = ParseFlagWords(command.flags, words)) return error;
  }
  if (FlagByName(command.flags, "help")->value) return HelpRequested();
  if (!command.Runnable()) return HelpRequested();
  const Words& positional = command.disableFlagParsing ? words : command.flags.positionalWords;
  if (command.argsRule) {
    if (MaybeError error = command.argsRule->Check(command, positional)) return error;
  }
  return command.action(command, positional, context);
}

ExecuteResult ExecuteRoot(CommandSpec& command, RunContext& context) {
  CommandSpec& root = command.Root();
  // The commands of completion exist only for the run that needs them. Their
  // storage must outlive the restorer, which detaches them.
  completion::RequestCommandStorage requestStorage;
  completion::CompletionCommandStorage completionStorage;
  RootRestorer restorer(root);

  completion::AttachCompletionRequestCommand(root, context.args, requestStorage);
  completion::AttachCompletionCommand(root, context.args, completionStorage);

  LookupResult lookup = FindCommand(root, context.args);
  CommandSpec& target = *lookup.target;
  if (target.calledAs.empty()) target.calledAs = target.Name();

  MaybeError error = RunCommand(target, lookup.words, context);
  if (IsHelpRequested(error)) {
    // Help is best effort: a reader that went away early is no failure.
    (void)context.out->Write(RenderHelp(target));
    return ExecuteResult{target.Name(), std::nullopt};
  }
  if (error) {
    std::string report = "Error: ";
    report += error->message;
    report += '\n';
    report += RenderUsage(target);
    report += '\n';
    (void)context.err->Write(report);
    return ExecuteResult{target.Name(), std::move(error)};
  }
  return ExecuteResult{target.Name(), std::nullopt};
}

}  // namespace vo::cli
