#include "internal/cli/flags.h"

#include <algorithm>

#include "internal/cli/command.h"
#include "internal/cli/quote.h"

namespace vo::cli {

namespace {

// "-h, --help" for a flag with a shorthand, "--name" otherwise.
std::string DisplayForm(const FlagSpec& flag) {
  std::string form;
  if (!flag.shorthand.empty()) {
    form += '-';
    form += flag.shorthand;
    form += ", ";
  }
  form += "--";
  form += flag.name;
  return form;
}

MaybeError ApplyValue(FlagSpec& flag, std::string_view text) {
  BoolText parsed = ParseBoolText(text);
  bool value = parsed == BoolText::kTrue;
  flag.value = value;
  if (parsed == BoolText::kInvalid) {
    std::string message = "invalid argument ";
    message += QuoteText(text);
    message += " for ";
    message += QuoteText(DisplayForm(flag));
    message += " flag: ";
    message += kBoolConversionName;
    message += ": parsing ";
    message += QuoteText(text);
    message += ": invalid syntax";
    return MakeError(std::move(message));
  }
  flag.changed = true;
  return std::nullopt;
}

MaybeError ParseLongFlag(FlagTable& table, std::string_view word) {
  std::string_view rest = word.substr(2);
  if (rest.starts_with('-') || rest.starts_with('=')) {
    return MakeError("bad flag syntax: " + std::string(word));
  }
  size_t equals = rest.find('=');
  std::string_view name = rest.substr(0, equals);
  FlagSpec* flag = FlagByName(table, name);
  if (flag == nullptr) return MakeError("unknown flag: --" + std::string(name));
  std::string_view value = equals == std::string_view::npos ? flag->noOptDefault : rest.substr(equals + 1);
  return ApplyValue(*flag, value);
}

MaybeError ParseShortFlags(FlagTable& table, std::string_view word) {
  std::string_view letters = word.substr(1);
  while (!letters.empty()) {
    // A test runner may pass its own -test.* flags to the program it starts;
    // they are not this program's, so they are dropped without an error.
    if (letters.starts_with("test.")) return std::nullopt;
    unsigned char letter = static_cast<unsigned char>(letters[0]);
    FlagSpec* flag = FlagByShorthand(table, static_cast<char>(letter));
    if (flag == nullptr) {
      std::string message = "unknown shorthand flag: ";
      message += QuoteChar(letter);
      message += " in -";
      message += letters;
      return MakeError(std::move(message));
    }
    std::string_view value = flag->noOptDefault;
    if (letters.size() > 2 && letters[1] == '=') {
      value = letters.substr(2);
      letters = {};
    } else {
      letters.remove_prefix(1);
    }
    if (MaybeError error = ApplyValue(*flag, value)) return error;
  }
  return std::nullopt;
}

}  // namespace

BoolText ParseBoolText(std::string_view text) {
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
  if (std::find(std::begin(kTrue), std::end(kTrue), text) != std::end(kTrue)) return BoolText::kTrue;
  if (std::find(std::begin(kFalse), std::end(kFalse), text) != std::end(kFalse)) return BoolText::kFalse;
  return BoolText::kInvalid;
}

void DefineBoolFlag(FlagTable& table, std::string_view name, std::string_view shorthand, bool defaultValue,
                    std::string usage) {
  FlagSpec flag;
  flag.name = name;
  flag.shorthand = shorthand;
  flag.usage = std::move(usage);
  flag.value = defaultValue;
  flag.defaultText = defaultValue ? "true" : "false";
  flag.noOptDefault = "true";
  auto position = std::lower_bound(table.flags.begin(), table.flags.end(), name,
                                   [](const FlagSpec& existing, std::string_view key) { return existing.name < key; });
  table.flags.insert(position, std::move(flag));
}

void AddHelpToFlags(CommandSpec& command) {
  if (FlagByName(command.flags, "help") != nullptr) return;
  std::string usage = "help for ";
  usage += command.Name();
  DefineBoolFlag(command.flags, "help", "h", false, std::move(usage));
  FlagByName(command.flags, "help")->autoAdded = true;
}

void ResetFlags(FlagTable& table) {
  std::erase_if(table.flags, [](const FlagSpec& flag) { return flag.autoAdded; });
  for (FlagSpec& flag : table.flags) {
    // DefineBoolFlag writes the default as the text that spells it.
    flag.value = ParseBoolText(flag.defaultText) == BoolText::kTrue;
    flag.changed = false;
  }
  table.positionalWords.clear();
}

FlagSpec* FlagByName(FlagTable& table, std::string_view name) {
  for (FlagSpec& flag : table.flags) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

FlagSpec* FlagByShorthand(FlagTable& table, char shorthand) {
  for (FlagSpec& flag : table.flags) {
    if (flag.shorthand.size() == 1 && flag.shorthand[0] == shorthand) return &flag;
  }
  return nullptr;
}

MaybeError ParseFlagWords(FlagTable& table, const Words& words) {
  table.positionalWords.clear();
  for (size_t index = 0; index < words.size(); ++index) {
    std::string_view word = words[index];
    if (word.size() < 2 || word[0] != '-') {
      table.positionalWords.push_back(word);
    } else if (word == "--") {
      table.positionalWords.insert(table.positionalWords.end(), words.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                   words.end());
      return std::nullopt;
    } else if (word[1] == '-') {
      if (MaybeError error = ParseLongFlag(table, word)) return error;
    } else {
      if (MaybeError error = ParseShortFlags(table, word)) return error;
    }
  }
  return std::nullopt;
}

}  // namespace vo::cli
