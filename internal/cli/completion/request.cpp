#include "internal/cli/completion/request.h"

#include "internal/cli/completion/candidates.h"
#include "internal/cli/completion/log.h"
#include "internal/cli/completion/printable.h"
#include "internal/cli/completion/settings.h"
#include "internal/cli/directive.h"
#include "internal/cli/lookup.h"
#include "internal/cli/quote.h"

namespace vo::cli::completion {

namespace {

constexpr std::string_view kRequestAliases[] = {kRequestCommandNoDescriptions};

void BuildRequestCommand(CommandSpec& command) {
  command.use = "__complete [command-line]";
  command.aliases = kRequestAliases;
  command.shortText = "Request shell completion choices for the specified command-line";
  command.longText =
      "__complete is a special command that is used by the shell completion logic\n"
      "to request completion choices for the specified command-line.";
  command.hidden = true;
  command.disableFlagParsing = true;
  command.disableFlagsInUseLine = true;
  command.argsRule = ArgsAtLeast(1);
  command.action = AnswerRequest;
}

// Alone under the root, the request command would make the root a parent
// of subcommands; without it the root accepts any positional words.
void DetachLoneRequestCommand(CommandSpec& root, CommandSpec& requestCommand) {
  if (ChildCount(root) == 1 && root.children.front() == &requestCommand) DetachChild(root, requestCommand);
}

// One answer line: the value (up to the first TAB, or an active-help
// entry's marker) exactly as given, then the rest made printable.
void AppendCandidateLine(std::string& answer, std::string_view candidate) {
  size_t textStart = kActiveHelpMarker.size();
  if (!candidate.starts_with(kActiveHelpMarker)) {
    // The first TAB stays: it separates the description.
    size_t tab = candidate.find('\t');
    textStart = tab == std::string_view::npos ? candidate.size() : tab + 1;
  }
  answer += candidate.substr(0, textStart);
  AppendPrintable(answer, candidate.substr(textStart));
  answer += '\n';
}

}  // namespace

void AttachCompletionRequestCommand(CommandSpec& root, const Words& args, RequestCommandStorage& storage) {
  CommandSpec& request = storage.command;
  BuildRequestCommand(request);
  AttachChild(root, request);
  // The request is run when the first command word names it, and no
  // command before it has that name.
  std::optional<std::string_view> first = FirstCommandWord(args, root.flags);
  bool named = first && (*first == kRequestCommandName || *first == kRequestCommandNoDescriptions);
  if (!named || FindChild(root, *first) != &request) DetachChild(root, request);
}

MaybeError AnswerRequest(CommandSpec& requestCommand, const Words& words, RunContext& context) {
  // Settings are named after the root, which the request may leave below.
  CommandSpec& root = requestCommand.Root();
  DetachLoneRequestCommand(root, requestCommand);
  CandidateResult result = ComputeCandidates(root, words, context.env);
  if (result.error) LogCompletionError(context, result.error->message);

  bool descriptions = requestCommand.calledAs != kRequestCommandNoDescriptions &&
                      ParseBoolText(ReadEnvSetting(context.env, root, "COMPLETION_DESCRIPTIONS")) != BoolText::kFalse;
  bool activeHelp = context.env.Get(EnvVarName(root.Name(), "ACTIVE_HELP")) != "0";

  std::string answer;
  for (std::string_view candidate : result.candidates) {
    if (!activeHelp && candidate.starts_with(kActiveHelpMarker)) continue;
    if (!descriptions) candidate = candidate.substr(0, candidate.find('\t'));
    candidate = candidate.substr(0, candidate.find('\n'));
    AppendCandidateLine(answer, TrimWhiteSpace(candidate));
  }
  answer += ':';
  answer += std::to_string(result.directive);
  answer += '\n';
  if (MaybeError error = context.out->Write(answer)) return error;

  std::string note = "Completion ended with directive: ";
  note += DirectiveNames(result.directive);
  note += '\n';
  (void)context.err->Write(note);
  return std::nullopt;
}

}  // namespace vo::cli::completion
