// Finding the command that a list of words names.
#pragma once

#include <optional>
#include <string_view>

#include "internal/cli/command.h"

namespace vo::cli {

// The words that may name subcommands, in order. Along the lookup path a
// flag word that has no no-option default in `table` takes the next word as
// its value, so that word is never a subcommand.
Words CommandWords(const Words& words, FlagTable& table);

// The first of CommandWords, without collecting the rest.
std::optional<std::string_view> FirstCommandWord(const Words& words, FlagTable& table);

// Removes the first occurrence of `candidate` that the scan reaches as a
// word of its own (not as a flag's value, not after "--").
void RemoveCommandWord(Words& words, FlagTable& table, std::string_view candidate);

struct LookupResult {
  CommandSpec* target;
  Words words;  // the words left for the target: its flags and positional arguments
  MaybeError error;
};

// The first child, fixed ones before attached ones, whose name or alias is `word`.
CommandSpec* FindChild(CommandSpec& parent, std::string_view word);

// Follows exact names and aliases from `command` down. A root that has
// available children and no argument rule fails on a word that names none
// of them; other commands without a rule accept any words.
LookupResult FindCommand(CommandSpec& command, Words words);

}  // namespace vo::cli
