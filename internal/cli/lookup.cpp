#include "internal/cli/lookup.h"

#include <algorithm>

namespace vo::cli {

namespace {

bool HasNoOptDefault(const FlagSpec* flag) { return flag != nullptr && !flag->noOptDefault.empty(); }

// A flag word that, during lookup, consumes the next word as its value.
bool TakesValueWord(std::string_view word, FlagTable& table) {
  if (word.size() > 2 && word.starts_with("--")) {
    return word.find('=') == std::string_view::npos && !HasNoOptDefault(FlagByName(table, word.substr(2)));
  }
  if (word.size() == 2 && word[0] == '-' && word[1] != '-') {
    return word[1] != '=' && !HasNoOptDefault(FlagByShorthand(table, word[1]));
  }
  return false;
}

bool IsCommandWord(std::string_view word) { return !word.empty() && word[0] != '-'; }

// Calls visit(index) for each word that may name a subcommand, until visit
// returns true.
template <typename Visit>
void ScanCommandWords(const Words& words, FlagTable& table, Visit visit) {
  for (size_t index = 0; index < words.size(); ++index) {
    std::string_view word = words[index];
    if (word == "--") return;
    if (TakesValueWord(word, table)) {
      if (words.size() - index - 1 <= 1) return;
      ++index;
    } else if (IsCommandWord(word)) {
      if (visit(index)) return;
    }
  }
}

// A root with subcommands to offer and no rule of its own takes no word that
// names none of them; every other command without a rule takes any words.
MaybeError CheckLegacyRule(CommandSpec& target, const Words& words) {
  if (target.parent != nullptr || target.argsRule || !target.HasAvailableChild()) return std::nullopt;
  std::optional<std::string_view> first = FirstCommandWord(words, target.flags);
  if (!first) return std::nullopt;
  return ArgsNone().Check(target, Words{*first});
}

}  // namespace

Words CommandWords(const Words& words, FlagTable& table) {
  Words collected;
  ScanCommandWords(words, table, [&](size_t index) {
    collected.push_back(words[index]);
    return false;
  });
  return collected;
}

std::optional<std::string_view> FirstCommandWord(const Words& words, FlagTable& table) {
  std::optional<std::string_view> first;
  ScanCommandWords(words, table, [&](size_t index) {
    first = words[index];
    return true;
  });
  return first;
}

void RemoveCommandWord(Words& words, FlagTable& table, std::string_view candidate) {
  for (size_t index = 0; index < words.size(); ++index) {
    std::string_view word = words[index];
    if (word == "--") return;
    if (TakesValueWord(word, table)) {
      ++index;
    } else if (IsCommandWord(word) && word == candidate) {
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(index));
      return;
    }
  }
}

CommandSpec* FindChild(CommandSpec& parent, std::string_view word) {
  auto named = [word](const CommandSpec& child) {
    if (child.NameIs(word)) return true;
    for (std::string_view alias : child.aliases) {
      if (alias == word) return true;
    }
    return false;
  };
  for (CommandSpec* child : parent.subcommands) {
    if (named(*child)) return child;
  }
  for (CommandSpec& child : parent.children) {
    if (named(child)) return &child;
  }
  return nullptr;
}

LookupResult FindCommand(CommandSpec& command, Words words) {
  CommandSpec* current = &command;
  for (;;) {
    std::optional<std::string_view> candidate = FirstCommandWord(words, current->flags);
    if (!candidate) break;
    CommandSpec* next = FindChild(*current, *candidate);
    if (next == nullptr) break;
    // Fixed commands are linked as a lookup reaches them, so a run touches
    // only the commands on its path.
    next->parent = current;
    next->flags.parent = &current->flags;
    next->calledAs = *candidate;
    RemoveCommandWord(words, current->flags, *candidate);
    current = next;
  }
  MaybeError error = CheckLegacyRule(*current, words);
  return LookupResult{current, std::move(words), std::move(error)};
}

}  // namespace vo::cli
