// Flags: the table of one command, the help flag, and the parser that
// applies a command's words to its table.
//
// A program's fixed flags are constant data: each is a constinit BoolFlag,
// TextFlag, IntFlag or TextListFlag whose `spec` a command's table lists in
// `defined`, and whose Value() the actions read. Flags made while a program
// runs (the help flag, the completion commands' flags) live in the table's
// `added`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/error.h"
#include "internal/cli/linked_nodes.h"
#include "internal/cli/words.h"

namespace vo::cli {

struct CommandSpec;
struct CompletionContext;
struct FlagSpec;

// Words that a run collects into a table or a flag. The first use allocates
// them and Release frees them, so a constant definition that holds a
// RunWords has nothing to destroy at exit. A copy starts empty: copies are
// taken of definitions, never of a run's words.
class RunWords {
 public:
  constexpr RunWords() = default;
  constexpr RunWords(const RunWords&) {}
  RunWords& operator=(const RunWords&) {
    Release();
    return *this;
  }

  Words& Get() const {
    if (words_ == nullptr) words_ = new Words;
    return *words_;
  }
  bool empty() const { return words_ == nullptr || words_->empty(); }
  size_t size() const { return words_ == nullptr ? 0 : words_->size(); }
  void Release() {
    delete words_;
    words_ = nullptr;
  }

 private:
  mutable Words* words_ = nullptr;
};
struct Completions;

// Offers the values of a flag, or the positional words of a command.
using Completer = Completions (*)(const CompletionContext& context);

enum class FlagKind { kBool, kText, kInt, kTextList };

struct FlagSpec {
  // The definition.
  std::string_view name = {};
  std::string_view shorthand = {};  // empty or exactly one byte
  std::string_view usage = {};
  FlagKind kind = FlagKind::kBool;
  std::string_view defaultText = {};  // a bool's "true"/"false", a text's default
  std::int64_t defaultNumber = 0;
  std::span<const std::string_view> defaultItems = {};
  std::string_view noOptDefault = {};  // "true" for a bool; value flags take a word
  bool hidden = false;
  bool persistent = false;  // inherited by every command below its own
  bool autoAdded = false;
  Completer valueCompleter = nullptr;

  // What a run sets; ResetFlags puts the defaults back.
  bool changed = false;
  bool value = false;
  std::string_view text = {};
  std::int64_t number = 0;
  RunWords items = {};

  // The next of a table's added flags.
  FlagSpec* nextAdded = nullptr;
};

inline FlagSpec* Next(const FlagSpec& flag) { return flag.nextAdded; }

struct FlagOptions {
  bool persistent = false;
  bool hidden = false;
  Completer valueCompleter = nullptr;
};

constexpr FlagSpec MakeFlagSpec(FlagKind kind, std::string_view name, std::string_view shorthand,
                                std::string_view usage, FlagOptions options) {
  FlagSpec spec;
  spec.name = name;
  spec.shorthand = shorthand;
  spec.usage = usage;
  spec.kind = kind;
  spec.hidden = options.hidden;
  spec.persistent = options.persistent;
  spec.valueCompleter = options.valueCompleter;
  return spec;
}

// Typed handles: a definition gives one, and an action reads its value
// through it, so a misspelled flag name cannot reach a run.
struct BoolFlag {
  FlagSpec spec;
  constexpr BoolFlag(std::string_view name, std::string_view shorthand, bool defaultValue, std::string_view usage,
                     FlagOptions options = {})
      : spec(MakeFlagSpec(FlagKind::kBool, name, shorthand, usage, options)) {
    spec.defaultText = defaultValue ? "true" : "false";
    spec.noOptDefault = "true";
    spec.value = defaultValue;
    spec.text = spec.defaultText;  // as ResetFlag leaves it
  }
  bool Value() const { return spec.value; }
};

struct TextFlag {
  FlagSpec spec;
  constexpr TextFlag(std::string_view name, std::string_view shorthand, std::string_view defaultValue,
                     std::string_view usage, FlagOptions options = {})
      : spec(MakeFlagSpec(FlagKind::kText, name, shorthand, usage, options)) {
    spec.defaultText = defaultValue;
    spec.text = defaultValue;
  }
  std::string_view Value() const { return spec.text; }
};

struct IntFlag {
  FlagSpec spec;
  constexpr IntFlag(std::string_view name, std::string_view shorthand, std::int64_t defaultValue,
                    std::string_view usage, FlagOptions options = {})
      : spec(MakeFlagSpec(FlagKind::kInt, name, shorthand, usage, options)) {
    spec.defaultNumber = defaultValue;
    spec.number = defaultValue;
  }
  std::int64_t Value() const { return spec.number; }
};

// Repeatable, and each occurrence may hold several items separated by
// commas; the first occurrence of a run replaces the default items.
struct TextListFlag {
  FlagSpec spec;
  constexpr TextListFlag(std::string_view name, std::string_view shorthand, std::string_view usage,
                         FlagOptions options = {}, std::span<const std::string_view> defaultItems = {})
      : spec(MakeFlagSpec(FlagKind::kTextList, name, shorthand, usage, options)) {
    spec.defaultItems = defaultItems;
  }
  // The items of the run, or the default ones while the flag is not given;
  // `items` holds only the given ones, so that a definition needs no
  // allocation.
  std::span<const std::string_view> Value() const {
    if (spec.changed) return spec.items.Get();
    return spec.defaultItems;
  }
};

// Flags made at run time, in ascending byte order of name, threaded through
// the flags themselves; whoever adds a flag owns its storage.
class AddedFlags {
 public:
  using iterator = LinkedNodes<FlagSpec>;

  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(); }
  bool empty() const { return first_ == nullptr; }
  // Puts `flag` before the first flag whose name sorts after its own.
  void Insert(FlagSpec& flag);
  void Remove(FlagSpec& flag);

 private:
  FlagSpec* first_ = nullptr;
};

struct HelpFlag;

struct FlagTable {
  // The constant definitions, in any order.
  std::span<FlagSpec* const> defined = {};
  // Flags made at run time: add them only through AddFlag.
  AddedFlags added = {};
  // The table of the command above, whose persistent flags apply here too;
  // set when the command is linked into a tree.
  FlagTable* parent = nullptr;
  RunWords positionalWords = {};
  // The help flag that AddHelpToFlags made for a run; ResetFlags frees it.
  HelpFlag* help = nullptr;
};

// Adds `flag`, whose storage the caller keeps while the table uses it.
void AddFlag(FlagTable& table, FlagSpec& flag);
// Makes `storage` a boolean flag and adds it.
void DefineBoolFlag(FlagTable& table, FlagSpec& storage, std::string_view name, std::string_view shorthand,
                    bool defaultValue, std::string_view usage);
void AddHelpToFlags(CommandSpec& command);

// Puts the table back as its definitions left it: the help flag that
// AddHelpToFlags added is gone, every value is its default again, no flag is
// marked changed and no positional word is kept. It frees what the run
// allocated, so whoever parses into a table resets it before the table goes.
void ResetFlags(FlagTable& table);
void ResetFlag(FlagSpec& flag);

// The table's own flags, then the persistent flags of the tables above it.
FlagSpec* FlagByName(FlagTable& table, std::string_view name);
FlagSpec* FlagByShorthand(FlagTable& table, char shorthand);

// The table's own flags in ascending byte order of name.
std::vector<FlagSpec*> OwnFlags(const FlagTable& table);
// The persistent flags of the tables above, in ascending byte order of name;
// a flag that the table or a nearer table defines by the same name hides it.
std::vector<FlagSpec*> InheritedFlags(const FlagTable& table);

// Sets flag values and collects positionalWords; stops at the first error.
MaybeError ParseFlagWords(FlagTable& table, const Words& words);

// "-h, --help" for a flag with a shorthand, "--name" otherwise.
std::string DisplayForm(const FlagSpec& flag);

// The names of this program's own conversions, as error causes show them.
inline constexpr std::string_view kBoolConversionName = "ParseBoolText";
inline constexpr std::string_view kIntConversionName = "ParseIntText";

// "true"/"false" spellings that flags and settings accept; other texts give nothing.
enum class BoolText { kTrue, kFalse, kInvalid };
BoolText ParseBoolText(std::string_view text);

}  // namespace vo::cli
