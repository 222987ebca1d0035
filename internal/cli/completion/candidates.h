// The candidates of a completion request: the command that the earlier words
// lead to, whether the last word is a flag name, a flag's value or a
// positional word, and what each of those offers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/command.h"
#include "internal/cli/directive.h"

namespace vo::cli::completion {

struct CandidateResult {
  CommandSpec* targetCommand = nullptr;
  std::vector<std::string> candidates;
  CompletionDirective directive = DirectiveDefault;
  MaybeError error;
};

// The candidates for the last of `words` (never empty), looking up from
// `root` the command that the words before it name. Like a run, this adds
// the help flag to that command and parses its flags, so their values and
// `changed` marks are those of the request's words afterwards.
CandidateResult ComputeCandidates(CommandSpec& root, const Words& words, const Environment& env);

struct ValueFlagResult {
  FlagSpec* valueFlag = nullptr;
  Words wordsToParse;
  std::string_view toComplete;
  MaybeError error;
};

// The flag whose value `toComplete` is, from its "--name=" or "-x=" form or
// from the last of `remaining`; the words left to parse and the part of the
// word that is being completed.
ValueFlagResult FindValueFlag(CommandSpec& targetCommand, const Words& remaining, std::string_view toComplete);

// The long form, then the short form, of a flag that begins with toComplete.
void FlagNameCandidates(const FlagSpec& flag, std::string_view toComplete, std::vector<std::string>& candidates);

Error FlagNotSupported(std::string_view commandName, std::string_view flagName);

// The argsCompleter of commands whose words are no files: nothing to offer.
Completions NoFileCandidates(const CompletionContext& context);

}  // namespace vo::cli::completion
