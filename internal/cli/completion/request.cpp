#include "internal/cli/completion/request.h"

#include <algorithm>

#include "internal/cli/completion/log.h"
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

// "[a b c]": words separated by single spaces inside square brackets.
std::string ListText(const Words& words) {
  std::string text = "[";
  for (size_t index = 0; index < words.size(); ++index) {
    if (index > 0) text += ' ';
    text += words[index];
  }
  text += ']';
  return text;
}

// A word with the form of a flag: "--x…" (three characters or more) or "-x…".
bool HasFlagForm(std::string_view word) {
  return (word.size() >= 3 && word.starts_with("--")) || (word.size() >= 2 && word[0] == '-' && word[1] != '-');
}

FlagSpec* LookUpFlag(CommandSpec& command, std::string_view name) {
  // No flag of this tree is inherited, so the command's own table is all.
  if (name.size() == 1) {
    FlagSpec* flag = FlagByShorthand(command.flags, name[0]);
    if (flag == nullptr) return nullptr;
    name = flag->name;
  }
  return FlagByName(command.flags, name);
}

bool AnyFlagChanged(const FlagTable& table) {
  return std::any_of(table.flags.begin(), table.flags.end(), [](const FlagSpec& flag) { return flag.changed; });
}

CandidateResult Failure(CommandSpec* target, Error error) {
  CandidateResult result;
  result.targetCommand = target;
  result.error = std::move(error);
  return result;
}

void AppendSubcommands(CommandSpec& target, std::string_view toComplete, CandidateResult& result) {
  std::vector<CommandSpec*> children = target.children;
  std::stable_sort(children.begin(), children.end(),
                   [](const CommandSpec* a, const CommandSpec* b) { return a->Name() < b->Name(); });
  for (CommandSpec* child : children) {
    if (!child->Available()) continue;
    result.directive = DirectiveNoFileComp;
    if (!child->Name().starts_with(toComplete)) continue;
    std::string candidate(child->Name());
    candidate += '\t';
    candidate += child->shortText;
    result.candidates.push_back(std::move(candidate));
  }
}

}  // namespace

void AttachCompletionRequestCommand(CommandSpec& root, const Words& args, RequestCommandStorage& storage) {
  CommandSpec& request = storage.command;
  BuildRequestCommand(request);
  AttachChild(root, request);
  LookupResult lookup = FindCommand(root, args);
  if (lookup.target->Name() != kRequestCommandName) DetachChild(root, request);
}

Error FlagNotSupported(std::string_view commandName, std::string_view flagName) {
  std::string message = "Subcommand '";
  message += commandName;
  message += "' does not support flag '";
  message += flagName;
  message += "'";
  return Error{ErrorKind::kFlagNotSupported, std::move(message)};
}

Completions NoFileCandidates(CommandSpec&, const Words&, std::string_view) { return {{}, DirectiveNoFileComp}; }

ValueFlagResult FindValueFlag(CommandSpec& targetCommand, const Words& remaining, std::string_view toComplete) {
  ValueFlagResult result{nullptr, remaining, toComplete, std::nullopt};
  std::string_view flagName;
  bool equalsForm = false;
  if (toComplete.starts_with('-')) {
    size_t equals = toComplete.find('=');
    if (equals == std::string_view::npos) return result;
    equalsForm = true;
    result.toComplete = toComplete.substr(equals + 1);
    std::string_view before = toComplete.substr(0, equals);
    flagName = before.starts_with("--") ? before.substr(2) : before.substr(before.size() - 1);
  }
  if (flagName.empty() && !remaining.empty()) {
    std::string_view last = remaining.back();
    if (HasFlagForm(last) && last.find('=') == std::string_view::npos) {
      flagName = last.starts_with("--") ? last.substr(2) : last.substr(last.size() - 1);
      result.wordsToParse.pop_back();
    }
  }
  if (flagName.empty()) return result;

  FlagSpec* flag = LookUpFlag(targetCommand, flagName);
  if (flag == nullptr) {
    return ValueFlagResult{nullptr, remaining, toComplete, FlagNotSupported(targetCommand.Name(), flagName)};
  }
  if (!equalsForm && !flag->noOptDefault.empty()) {
    // A boolean flag in the previous word takes no value from this one.
    result.wordsToParse = remaining;
    return result;
  }
  result.valueFlag = flag;
  return result;
}

void FlagNameCandidates(const FlagSpec& flag, std::string_view toComplete, std::vector<std::string>& candidates) {
  if (flag.hidden) return;
  std::string longForm = "--";
  longForm += flag.name;
  if (std::string_view(longForm).starts_with(toComplete)) {
    candidates.push_back(longForm + '\t' + flag.usage);
  }
  if (!flag.shorthand.empty()) {
    std::string shortForm = "-";
    shortForm += flag.shorthand;
    if (std::string_view(shortForm).starts_with(toComplete)) {
      candidates.push_back(shortForm + '\t' + flag.usage);
    }
  }
}

CandidateResult ComputeCandidates(CommandSpec& requestCommand, const Words& words) {
  std::string_view toComplete = words.back();
  Words preceding(words.begin(), words.end() - 1);

  CommandSpec& root = requestCommand.Root();
  // Alone under the root, the request command would make the root a parent;
  // without it the root accepts any positional words.
  if (root.children.size() == 1 && root.children.front() == &requestCommand) DetachChild(root, requestCommand);

  LookupResult lookup = FindCommand(root, std::move(preceding));
  CommandSpec& target = *lookup.target;
  AddHelpToFlags(target);

  ValueFlagResult valueFlag = FindValueFlag(target, lookup.words, toComplete);
  toComplete = valueFlag.toComplete;

  Words withEnd = valueFlag.wordsToParse;
  withEnd.push_back("--");
  (void)ParseFlagWords(target.flags, withEnd);
  size_t positionalWithEnd = target.flags.positionalWords.size();
  if (MaybeError error = ParseFlagWords(target.flags, valueFlag.wordsToParse)) {
    return Failure(&target, MakeError("Error while parsing flags from args " + ListText(valueFlag.wordsToParse) +
                                      ": " + error->message));
  }
  // An earlier "--" makes the appended one a positional word.
  bool flagCompletion = positionalWithEnd <= target.flags.positionalWords.size();

  if (valueFlag.error) {
    if (!(valueFlag.error->kind == ErrorKind::kFlagNotSupported && !flagCompletion)) {
      return Failure(&target, std::move(*valueFlag.error));
    }
  }

  CandidateResult result;
  result.targetCommand = &target;
  FlagSpec* help = FlagByName(target.flags, "help");
  if (help != nullptr && help->autoAdded && help->changed) {
    result.directive = DirectiveNoFileComp;
    return result;
  }

  const Words& positional = target.flags.positionalWords;
  if (valueFlag.valueFlag == nullptr && !toComplete.empty() && toComplete.starts_with('-') &&
      toComplete.find('=') == std::string_view::npos && flagCompletion) {
    for (const FlagSpec& flag : target.flags.flags) {
      if (flag.hidden || flag.changed) continue;
      FlagNameCandidates(flag, toComplete, result.candidates);
    }
    bool singleWithEquals = result.candidates.size() == 1 && result.candidates.front().ends_with('=');
    result.directive = singleWithEquals ? DirectiveNoSpace : DirectiveNoFileComp;
    return result;
  }

  if (valueFlag.valueFlag == nullptr && positional.empty() && !AnyFlagChanged(target.flags)) {
    AppendSubcommands(target, toComplete, result);
  }
  if (valueFlag.valueFlag != nullptr && flagCompletion) {
    // No flag of this tree completes its values.
    return result;
  }
  if (target.argsCompleter != nullptr) {
    Completions completions = target.argsCompleter(target, positional, toComplete);
    for (std::string& candidate : completions.candidates) result.candidates.push_back(std::move(candidate));
    result.directive = completions.directive;
  }
  return result;
}

MaybeError AnswerRequest(CommandSpec& requestCommand, const Words& words, RunContext& context) {
  // Settings are named after the root, which the request may leave below.
  CommandSpec& root = requestCommand.Root();
  CandidateResult result = ComputeCandidates(requestCommand, words);
  if (result.error) LogCompletionError(context, result.error->message);

  bool descriptions = requestCommand.calledAs != kRequestCommandNoDescriptions &&
                      ParseBoolText(ReadEnvSetting(context.env, root, "COMPLETION_DESCRIPTIONS")) != BoolText::kFalse;
  bool activeHelp = context.env.Get(EnvVarName(root.Name(), "ACTIVE_HELP")) != "0";

  std::string answer;
  for (std::string_view candidate : result.candidates) {
    if (!activeHelp && candidate.starts_with(kActiveHelpMarker)) continue;
    if (!descriptions) candidate = candidate.substr(0, candidate.find('\t'));
    candidate = candidate.substr(0, candidate.find('\n'));
    answer += TrimWhiteSpace(candidate);
    answer += '\n';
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

std::string EnvVarName(std::string_view programName, std::string_view suffix) {
  // Filled in place: this runs for every completion request.
  std::string name(programName.size() + 1 + suffix.size(), '_');
  size_t length = 0;
  auto append = [&name, &length](std::string_view part) {
    for (size_t index = 0; index < part.size(); ++index) {
      unsigned char byte = static_cast<unsigned char>(part[index]);
      if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
      bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_';
      name[length++] = kept ? static_cast<char>(byte) : '_';
      // A multi-byte character becomes one "_": skip its continuation bytes.
      if (byte >= 0xC0) {
        while (index + 1 < part.size() && (static_cast<unsigned char>(part[index + 1]) & 0xC0) == 0x80) ++index;
      }
    }
  };
  append(programName);
  name[length++] = '_';
  append(suffix);
  name.resize(length);
  return name;
}

std::string_view ReadEnvSetting(const Environment& env, CommandSpec& command, std::string_view suffix) {
  std::string_view value = env.Get(EnvVarName(command.Root().Name(), suffix));
  if (value.empty()) value = env.Get(EnvVarName(kFrameworkName, suffix));
  return value;
}

}  // namespace vo::cli::completion
