/*
 * Parses a command's words into its flag table and restores the table afterwards. ParseFlagWords
 * walks the words and hands each flag word to the long or the short parser, which looks the flag
 * up, picks its value text and passes that to ApplyValue. Values are stored in the FlagSpec
 * itself, so they last until ResetFlags puts the defaults back, and a persistent flag found
 * through a parent table is changed there.
 */
#include "internal/cli/flags.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "internal/cli/command.h"
#include "internal/cli/quote.h"

namespace vo::cli {

namespace {

Error InvalidArgument(const FlagSpec& flag, std::string_view text, std::string_view conversion,
                      std::string_view reason) {
  std::string message = "invalid argument ";
  message += QuoteText(text);
  message += " for ";
  message += QuoteText(DisplayForm(flag));
  message += " flag: ";
  message += conversion;
  message += ": parsing ";
  message += QuoteText(text);
  message += ": ";
  message += reason;
  return MakeError(std::move(message));
}

MaybeError ApplyBool(FlagSpec& flag, std::string_view text) {
  BoolText parsed = ParseBoolText(text);
  flag.value = parsed == BoolText::kTrue;
  if (parsed == BoolText::kInvalid) return InvalidArgument(flag, text, kBoolConversionName, "invalid syntax");
  return std::nullopt;
}

MaybeError ApplyInt(FlagSpec& flag, std::string_view text) {
  std::int64_t number = 0;
  // from_chars accepts neither leading spaces nor a plus sign, and it stops at the first byte that
  // is no digit. Hence the check of `end` below: "12x" parses as 12 but leaves "x" over, so it is
  // refused.
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number, 10);
  if (failure == std::errc::result_out_of_range) {
    return InvalidArgument(flag, text, kIntConversionName, "value out of range");
  }
  if (failure != std::errc() || end != text.data() + text.size()) {
    return InvalidArgument(flag, text, kIntConversionName, "invalid syntax");
  }
  flag.number = number;
  return std::nullopt;
}

// Each occurrence adds its comma-separated items; an empty value adds none.
void ApplyList(FlagSpec& flag, std::string_view text) {
  Words& items = flag.items.Get();
  // ApplyValue sets `changed` only after this call, so the list is cleared on the first occurrence
  // alone: "a,b" and then "c" give a, b, c. A trailing comma adds nothing, while "a,,b" gives
  // three items, the middle one empty.
  if (!flag.changed) items.clear();
  while (!text.empty()) {
    size_t comma = text.find(',');
    items.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
}

MaybeError ApplyValue(FlagSpec& flag, std::string_view text) {
  switch (flag.kind) {
    case FlagKind::kBool:
      if (MaybeError error = ApplyBool(flag, text)) return error;
      break;
    case FlagKind::kText:
      // This is a view of the word, so the argument's bytes must outlive every use of the flag's
      // value.
      flag.text = text;
      break;
    case FlagKind::kInt:
      if (MaybeError error = ApplyInt(flag, text)) return error;
      break;
    case FlagKind::kTextList:
      ApplyList(flag, text);
      break;
  }
  // Reached only after a successful conversion; a refused value leaves the mark as it was.
  flag.changed = true;
  return std::nullopt;
}

// A flag with a noOptDefault never consumes the next word; another value must be attached with
// "=", as in --force=false.
bool TakesValue(const FlagSpec& flag) { return flag.noOptDefault.empty(); }

// The words of one parse, and where it stands in them.
struct WordCursor {
  const Words& words;
  size_t index;

  // The word after the current one, taken as a flag's value.
  bool TakeNext(std::string_view& value) {
    if (index + 1 >= words.size()) return false;
    // Advancing the shared index makes the loop in ParseFlagWords step over the value. The word is
    // taken even if it begins with a dash.
    value = words[++index];
    return true;
  }
};

MaybeError ParseLongFlag(FlagTable& table, std::string_view word, WordCursor& cursor) {
  std::string_view rest = word.substr(2);
  // Refuses words such as "---x" and "--=x". A bare "--" does not get here, because ParseFlagWords
  // handles it first.
  if (rest.starts_with('-') || rest.starts_with('=')) {
    return MakeError("bad flag syntax: " + std::string(word));
  }
  size_t equals = rest.find('=');
  std::string_view name = rest.substr(0, equals);
  FlagSpec* flag = FlagByName(table, name);
  if (flag == nullptr) return MakeError("unknown flag: --" + std::string(name));
  std::string_view value = flag->noOptDefault;
  // An "=" with nothing after it still counts as a value: --name= passes an empty text and takes
  // no further word.
  if (equals != std::string_view::npos) {
    value = rest.substr(equals + 1);
  } else if (TakesValue(*flag) && !cursor.TakeNext(value)) {
    return MakeError("flag needs an argument: " + std::string(word));
  }
  return ApplyValue(*flag, value);
}

MaybeError ParseShortFlags(FlagTable& table, std::string_view word, WordCursor& cursor) {
  // One word may set several flags: with boolean a and b and an integer n, "-abn5" sets a and b
  // and then gives n the value 5.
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
    if (TakesValue(*flag)) {
      // The rest of the group is the value, after an "=" if one follows the
      // letter; with no rest, the next word is.
      std::string_view rest = letters.substr(1);
      if (rest.starts_with('=')) rest.remove_prefix(1);
      // Tests `letters`, not `rest`, so that "-n=" passes an empty value instead of taking the
      // next word.
      if (letters.size() > 1) {
        value = rest;
      } else if (!cursor.TakeNext(value)) {
        std::string message = "flag needs an argument: ";
        message += QuoteChar(letter);
        message += " in -";
        message += letters;
        return MakeError(std::move(message));
      }
      letters = {};
    } else if (letters.size() > 2 && letters[1] == '=') {
      // Only flags with a noOptDefault come here: "-f=false" applies "false" and ends the group.
      value = letters.substr(2);
      letters = {};
    } else {
      letters.remove_prefix(1);
    }
    if (MaybeError error = ApplyValue(*flag, value)) return error;
  }
  return std::nullopt;
}

// The nearest table wins, and within a table the defined flags are tried before the added ones.
template <typename Matches>
FlagSpec* FindFlag(FlagTable& table, Matches matches) {
  for (FlagSpec* flag : table.defined) {
    if (matches(*flag)) return flag;
  }
  for (FlagSpec& flag : table.added) {
    if (matches(flag)) return &flag;
  }
  for (FlagTable* above = table.parent; above != nullptr; above = above->parent) {
    for (FlagSpec* flag : above->defined) {
      if (flag->persistent && matches(*flag)) return flag;
    }
    for (FlagSpec& flag : above->added) {
      if (flag.persistent && matches(flag)) return &flag;
    }
  }
  return nullptr;
}

bool ByName(const FlagSpec* a, const FlagSpec* b) { return a->name < b->name; }

}  // namespace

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

BoolText ParseBoolText(std::string_view text) {
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
  if (std::find(std::begin(kTrue), std::end(kTrue), text) != std::end(kTrue)) return BoolText::kTrue;
  if (std::find(std::begin(kFalse), std::end(kFalse), text) != std::end(kFalse)) return BoolText::kFalse;
  return BoolText::kInvalid;
}

void AddedFlags::Insert(FlagSpec& flag) {
  // `link` points at the pointer to change, either first_ or some flag's nextAdded, so inserting
  // at the head needs no special case. With "<=" a flag goes after those of equal name.
  FlagSpec** link = &first_;
  while (*link != nullptr && (*link)->name <= flag.name) link = &(*link)->nextAdded;
  flag.nextAdded = *link;
  *link = &flag;
}

void AddedFlags::Remove(FlagSpec& flag) {
  for (FlagSpec** link = &first_; *link != nullptr; link = &(*link)->nextAdded) {
    // Compares addresses, not names; a flag that is not in the list changes nothing.
    if (*link == &flag) {
      *link = flag.nextAdded;
      flag.nextAdded = nullptr;
      return;
    }
  }
}

// The help flag of one run and the text its usage views.
struct HelpFlag {
  FlagSpec spec;
  std::string usage;
};

void AddFlag(FlagTable& table, FlagSpec& flag) { table.added.Insert(flag); }

void DefineBoolFlag(FlagTable& table, FlagSpec& storage, std::string_view name, std::string_view shorthand,
                    bool defaultValue, std::string_view usage) {
  storage = BoolFlag(name, shorthand, defaultValue, usage).spec;
  AddFlag(table, storage);
}

void AddHelpToFlags(CommandSpec& command) {
  // The lookup includes persistent flags of the tables above, so a help flag defined there is used
  // as it is. A second call in the same run adds nothing.
  if (FlagByName(command.flags, "help") != nullptr) return;
  // Allocated on the heap because the table's list links to `spec`, and `spec.usage` views
  // `usage`: neither may move until ResetFlags deletes the object.
  HelpFlag* help = new HelpFlag{BoolFlag("help", "h", false, "").spec, "help for "};
  help->usage += command.Name();
  // The view is taken after the name is appended, since appending may move the string's bytes.
  help->spec.usage = help->usage;
  help->spec.autoAdded = true;
  command.flags.help = help;
  AddFlag(command.flags, help->spec);
}

void ResetFlag(FlagSpec& flag) {
  flag.changed = false;
  // For kinds other than bool the default text normally parses as invalid, which gives false.
  flag.value = ParseBoolText(flag.defaultText) == BoolText::kTrue;
  flag.text = flag.defaultText;
  flag.number = flag.defaultNumber;
  flag.items.Release();
}

void ResetFlags(FlagTable& table) {
  if (table.help != nullptr) {
    // Unlink before deleting, or the loop over `added` below would follow a freed flag.
    table.added.Remove(table.help->spec);
    delete table.help;
    table.help = nullptr;
  }
  for (FlagSpec* flag : table.defined) ResetFlag(*flag);
  for (FlagSpec& flag : table.added) ResetFlag(flag);
  table.positionalWords.Release();
}

FlagSpec* FlagByName(FlagTable& table, std::string_view name) {
  return FindFlag(table, [name](const FlagSpec& flag) { return flag.name == name; });
}

FlagSpec* FlagByShorthand(FlagTable& table, char shorthand) {
  return FindFlag(table, [shorthand](const FlagSpec& flag) {
    return flag.shorthand.size() == 1 && flag.shorthand[0] == shorthand;
  });
}

std::vector<FlagSpec*> OwnFlags(const FlagTable& table) {
  std::vector<FlagSpec*> flags;
  flags.assign(table.defined.begin(), table.defined.end());
  for (FlagSpec& flag : table.added) flags.push_back(&flag);
  // `added` is in order already, so most tables need no sort.
  if (!table.defined.empty()) std::stable_sort(flags.begin(), flags.end(), ByName);
  return flags;
}

std::vector<FlagSpec*> InheritedFlags(const FlagTable& table) {
  std::vector<FlagSpec*> flags;
  if (table.parent == nullptr) return flags;
  std::vector<std::string_view> seen;
  // Seeding with the table's own names, persistent or not, lets them hide flags of the same name
  // above.
  for (const FlagSpec* flag : OwnFlags(table)) seen.push_back(flag->name);
  for (const FlagTable* above = table.parent; above != nullptr; above = above->parent) {
    for (FlagSpec* flag : OwnFlags(*above)) {
      if (!flag->persistent || std::find(seen.begin(), seen.end(), flag->name) != seen.end()) continue;
      seen.push_back(flag->name);
      flags.push_back(flag);
    }
  }
  std::stable_sort(flags.begin(), flags.end(), ByName);
  return flags;
}

// After an error, the flags already applied and the positional words collected so far stay set
// until ResetFlags.
MaybeError ParseFlagWords(FlagTable& table, const Words& words) {
  Words& positional = table.positionalWords.Get();
  positional.clear();
  WordCursor cursor{words, 0};
  for (; cursor.index < words.size(); ++cursor.index) {
    std::string_view word = words[cursor.index];
    // An empty word and a lone "-" are positional. The loop goes on after them, so flags may
    // follow: x --force y sets force and collects x and y.
    if (word.size() < 2 || word[0] != '-') {
      positional.push_back(word);
    } else if (word == "--") {
      // The "--" itself is dropped and what follows is kept unparsed: a -- -b collects a and -b.
      positional.insert(positional.end(), words.begin() + static_cast<std::ptrdiff_t>(cursor.index) + 1, words.end());
      return std::nullopt;
    } else if (word[1] == '-') {
      if (MaybeError error = ParseLongFlag(table, word, cursor)) return error;
    } else {
      if (MaybeError error = ParseShortFlags(table, word, cursor)) return error;
    }
  }
  return std::nullopt;
}

}  // namespace vo::cli
