#include "internal/cli/dispatch.h"

#include "internal/cli/completion/command.h"
#include "internal/cli/completion/request.h"
#include "internal/cli/help.h"
#include "internal/cli/lookup.h"

namespace vo::cli {

namespace {

// One run on the tree. A run changes the static tree: the completion commands
// hang under the root, the lookup writes calledAs on each command it passes,
// and the commands that are run or completed get the help flag, flag values,
// changed marks and positional words. RunScope owns the run's completion
// commands and, when it ends, detaches them and resets what the run's
// lookups passed, so
// that the next run finds it as it was defined. It does this in its
// destructor's body, before its members are destroyed, so no declaration
// order in the caller can leave a child pointing at freed storage.
class RunScope {
 public:
  explicit RunScope(CommandSpec& root) : root_(root) {}
  ~RunScope() {
    // The completion commands may be detached already; their help flags are
    // freed either way.
    ResetLookedUp(root_);
    ResetRunState(completionStorage_.completion);
    ResetRunState(requestStorage_.command);
    DetachChild(root_, completionStorage_.completion);
    DetachChild(root_, requestStorage_.command);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  // The commands of completion exist only for the runs that need them.
  void AttachCompletionCommands(const Words& args) {
    completion::AttachCompletionRequestCommand(root_, args, requestStorage_);
    completion::AttachCompletionCommand(root_, args, completionStorage_);
  }

 private:
  CommandSpec& root_;
  completion::RequestCommandStorage requestStorage_;
  completion::CompletionCommandStorage completionStorage_;
};

}  // namespace

MaybeError RunCommand(CommandSpec& command, const Words& words, RunContext& context) {
  AddHelpToFlags(command);
  if (!command.disableFlagParsing) {
    if (MaybeError error = ParseFlagWords(command.flags, words)) return error;
  }
  if (FlagByName(command.flags, "help")->value) return HelpRequested();
  if (!command.Runnable()) return HelpRequested();
  const Words& positional = command.disableFlagParsing ? words : command.flags.positionalWords.Get();
  if (command.argsRule) {
    if (MaybeError error = command.argsRule->Check(command, positional)) return error;
  }
  return command.action(command, positional, context);
}

ExecuteResult ExecuteRoot(CommandSpec& command, RunContext& context) {
  CommandSpec& root = command.Root();
  RunScope run(root);
  run.AttachCompletionCommands(context.args);

  LookupResult lookup = FindCommand(root, context.args);
  CommandSpec& target = *lookup.target;
  if (target.calledAs.empty()) target.calledAs = target.Name();

  MaybeError error = std::move(lookup.error);
  if (error) {
    // The usage shown with the error lists the help flag, as after a run.
    AddHelpToFlags(target);
  } else {
    error = RunCommand(target, lookup.words, context);
  }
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

int FinishRun(RunContext& context, const MaybeError& error) {
  if (!error) return 0;
  std::string line = error->message;
  line += '\n';
  (void)context.err->Write(line);
  return 1;
}

}  // namespace vo::cli
