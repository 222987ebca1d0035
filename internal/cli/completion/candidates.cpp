#include "internal/cli/completion/candidates.h"

#include <algorithm>
#include <utility>

#include "internal/cli/lookup.h"

namespace vo::cli::completion {

namespace {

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

// Own flags first, then inherited ones: the table's lookups search both.
FlagSpec* LookUpFlag(CommandSpec& command, std::string_view name) {
  if (name.size() == 1) {
    FlagSpec* flag = FlagByShorthand(command.flags, name[0]);
    if (flag == nullptr) return nullptr;
    name = flag->name;
  }
  return FlagByName(command.flags, name);
}

bool AnyOwnFlagChanged(const FlagTable& table) {
  auto changed = [](const FlagSpec& flag) { return flag.changed; };
  return std::any_of(table.defined.begin(), table.defined.end(),
                     [&](const FlagSpec* flag) { return changed(*flag); }) ||
         std::any_of(table.added.begin(), table.added.end(), changed);
}

CandidateResult Failure(CommandSpec& target, Error error) {
  CandidateResult result;
  result.targetCommand = &target;
  result.error = std::move(error);
  return result;
}

CandidateResult NoCandidates(CommandSpec& target, CompletionDirective directive) {
  CandidateResult result;
  result.targetCommand = &target;
  result.directive = directive;
  return result;
}

struct RequestFlagParse {
  MaybeError error;
  // Off when the words already hold "--": a word that begins with "-" is
  // then completed as a positional word.
  bool flagCompletion = true;
};

// Parses the words twice, with a "--" appended and as they are. After an
// earlier "--" the appended one counts as one more positional word.
RequestFlagParse ParseRequestFlags(FlagTable& flags, const Words& wordsToParse) {
  Words withEnd = wordsToParse;
  withEnd.push_back("--");
  (void)ParseFlagWords(flags, withEnd);
  size_t positionalWithEnd = flags.positionalWords.size();
  RequestFlagParse parse;
  if (MaybeError error = ParseFlagWords(flags, wordsToParse)) {
    parse.error = MakeError("Error while parsing flags from args " + ListText(wordsToParse) + ": " + error->message);
    return parse;
  }
  parse.flagCompletion = positionalWithEnd <= flags.positionalWords.size();
  return parse;
}

// The automatic help flag among the parsed words, with any value.
bool HelpWasGiven(FlagTable& flags) {
  FlagSpec* help = FlagByName(flags, "help");
  return help != nullptr && help->autoAdded && help->changed;
}

bool CompletesFlagName(const ValueFlagResult& valueFlag, bool flagCompletion) {
  std::string_view word = valueFlag.toComplete;
  return valueFlag.valueFlag == nullptr && flagCompletion && word.starts_with('-') &&
         word.find('=') == std::string_view::npos;
}

// The flags not given yet whose long or short form begins with `word`:
// the inherited ones, then the command's own.
CandidateResult FlagNameCompletion(CommandSpec& target, std::string_view word) {
  CandidateResult result = NoCandidates(target, DirectiveNoFileComp);
  for (std::vector<FlagSpec*> group : {InheritedFlags(target.flags), OwnFlags(target.flags)}) {
    for (const FlagSpec* flag : group) {
      if (!flag->changed) FlagNameCandidates(*flag, word, result.candidates);
    }
  }
  if (result.candidates.size() == 1 && result.candidates.front().ends_with('=')) result.directive = DirectiveNoSpace;
  return result;
}

// Every available child counts for the directive, matching or not.
void AppendSubcommands(CommandSpec& target, std::string_view toComplete, CandidateResult& result) {
  for (const CommandSpec* child : ChildrenByName(std::as_const(target))) {
    if (!child->Available()) continue;
    result.directive = DirectiveNoFileComp;
    if (!child->Name().starts_with(toComplete)) continue;
    std::string candidate(child->Name());
    candidate += '\t';
    candidate += child->shortText;
    result.candidates.push_back(std::move(candidate));
  }
}

void AppendCompletions(Completer completer, const CompletionContext& context, CandidateResult& result) {
  Completions completions = completer(context);
  for (std::string& candidate : completions.candidates) result.candidates.push_back(std::move(candidate));
  result.directive = completions.directive;
}

// The accepted words that begin with `toComplete`, for the first positional
// word only; no files either way.
void AppendValidArgs(const CommandSpec& target, const Words& positional, std::string_view toComplete,
                     CandidateResult& result) {
  result.directive = DirectiveNoFileComp;
  if (!positional.empty()) return;
  for (std::string_view word : target.validArgs) {
    if (word.starts_with(toComplete)) result.candidates.emplace_back(word);
  }
}

// A positional word, or the value of a flag: the flag's value completer;
// else subcommands while the line holds neither positional words nor own
// flags, then the accepted words or what the target's argsCompleter offers.
CandidateResult ArgumentCompletion(CommandSpec& target, const ValueFlagResult& valueFlag, bool flagCompletion,
                                   const Environment& env) {
  CandidateResult result = NoCandidates(target, DirectiveDefault);
  const Words& positional = target.flags.positionalWords.Get();
  const CompletionContext context{target, positional, valueFlag.toComplete, env};
  if (valueFlag.valueFlag != nullptr) {
    if (flagCompletion) {
      if (valueFlag.valueFlag->valueCompleter != nullptr) {
        AppendCompletions(valueFlag.valueFlag->valueCompleter, context, result);
      }
      return result;
    }
  } else if (positional.empty() && !AnyOwnFlagChanged(target.flags)) {
    AppendSubcommands(target, valueFlag.toComplete, result);
  }
  if (!target.validArgs.empty()) {
    AppendValidArgs(target, positional, valueFlag.toComplete, result);
  } else if (target.argsCompleter != nullptr) {
    AppendCompletions(target.argsCompleter, context, result);
  }
  return result;
}

}  // namespace

CandidateResult ComputeCandidates(CommandSpec& root, const Words& words, const Environment& env) {
  std::string_view wordToComplete = words.back();
  Words preceding(words.begin(), words.end() - 1);
  LookupResult lookup = FindCommand(root, preceding);
  CommandSpec& target = *lookup.target;
  if (lookup.error) return Failure(target, MakeError("unable to find a command for arguments: " + ListText(preceding)));
  AddHelpToFlags(target);

  ValueFlagResult valueFlag = FindValueFlag(target, lookup.words, wordToComplete);
  RequestFlagParse parse = ParseRequestFlags(target.flags, valueFlag.wordsToParse);
  if (parse.error) return Failure(target, std::move(*parse.error));
  // A missing flag after "--" is no error: that word is positional.
  if (valueFlag.error && (valueFlag.error->kind != ErrorKind::kFlagNotSupported || parse.flagCompletion)) {
    return Failure(target, std::move(*valueFlag.error));
  }
  if (HelpWasGiven(target.flags)) return NoCandidates(target, DirectiveNoFileComp);
  if (CompletesFlagName(valueFlag, parse.flagCompletion)) return FlagNameCompletion(target, valueFlag.toComplete);
  return ArgumentCompletion(target, valueFlag, parse.flagCompletion, env);
}

Error FlagNotSupported(std::string_view commandName, std::string_view flagName) {
  std::string message = "Subcommand '";
  message += commandName;
  message += "' does not support flag '";
  message += flagName;
  message += "'";
  return Error{ErrorKind::kFlagNotSupported, std::move(message)};
}

Completions NoFileCandidates(const CompletionContext&) { return {{}, DirectiveNoFileComp}; }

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
    candidates.push_back(longForm + '\t' + std::string(flag.usage));
  }
  if (!flag.shorthand.empty()) {
    std::string shortForm = "-";
    shortForm += flag.shorthand;
    if (std::string_view(shortForm).starts_with(toComplete)) {
      candidates.push_back(shortForm + '\t' + std::string(flag.usage));
    }
  }
}

}  // namespace vo::cli::completion
