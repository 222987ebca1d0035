// The hidden completion-request command: when it exists in a run, how it
// computes candidates, and the answer it writes for the shell scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/command.h"
#include "internal/cli/directive.h"

namespace vo::cli::completion {

inline constexpr std::string_view kRequestCommandName = "__complete";
inline constexpr std::string_view kRequestCommandNoDescriptions = "__completeNoDesc";
inline constexpr std::string_view kActiveHelpMarker = "_activeHelp_ ";
// The command-line framework in internal/cli; it names the settings shared
// by every program built on it.
inline constexpr std::string_view kFrameworkName = "cmdtree";

// Storage for the request command of one run.
struct RequestCommandStorage {
  CommandSpec command;
};

// Attaches the request command and keeps it only when the first subcommand
// word of `args` names it.
void AttachCompletionRequestCommand(CommandSpec& root, const Words& args, RequestCommandStorage& storage);

struct CandidateResult {
  CommandSpec* targetCommand = nullptr;
  std::vector<std::string> candidates;
  CompletionDirective directive = DirectiveDefault;
  MaybeError error;
};

CandidateResult ComputeCandidates(CommandSpec& requestCommand, const Words& words);

struct ValueFlagResult {
  FlagSpec* valueFlag = nullptr;
  Words wordsToParse;
  std::string_view toComplete;
  MaybeError error;
};

ValueFlagResult FindValueFlag(CommandSpec& targetCommand, const Words& remaining, std::string_view toComplete);

// The long form, then the short form, of a flag that begins with toComplete.
void FlagNameCandidates(const FlagSpec& flag, std::string_view toComplete, std::vector<std::string>& candidates);

// The request command's action: candidates, the directive line, the note.
MaybeError AnswerRequest(CommandSpec& requestCommand, const Words& words, RunContext& context);

Error FlagNotSupported(std::string_view commandName, std::string_view flagName);

Completions NoFileCandidates(CommandSpec& command, const Words& positional, std::string_view toComplete);

// PROGRAM_SUFFIX upper-cased, with every character outside [A-Z0-9_] as "_".
std::string EnvVarName(std::string_view programName, std::string_view suffix);

// The program's own variable for `suffix`, or the framework's when that one is
// unset or empty.
std::string_view ReadEnvSetting(const Environment& env, CommandSpec& command, std::string_view suffix);

}  // namespace vo::cli::completion
