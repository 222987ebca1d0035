// Boolean flags: the table of one command, the help flag, and the parser that
// applies a command's words to its table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/error.h"
#include "internal/cli/words.h"

namespace vo::cli {

struct CommandSpec;

struct FlagSpec {
  std::string_view name;
  std::string_view shorthand;  // empty or exactly one byte
  std::string usage;
  bool value = false;
  std::string_view defaultText;
  std::string_view noOptDefault;
  bool changed = false;
  bool hidden = false;
  bool autoAdded = false;
};

struct FlagTable {
  // In ascending byte order of name, which listings rely on: add flags only
  // through DefineBoolFlag, which inserts each in its place.
  std::vector<FlagSpec> flags;
  Words positionalWords;
};

void DefineBoolFlag(FlagTable& table, std::string_view name, std::string_view shorthand, bool defaultValue,
                    std::string usage);
void AddHelpToFlags(CommandSpec& command);

// Puts the table back as its definitions left it: the help flag that
// AddHelpToFlags added is gone, every value is its default again, no flag is
// marked changed and no positional word is kept.
void ResetFlags(FlagTable& table);

FlagSpec* FlagByName(FlagTable& table, std::string_view name);
FlagSpec* FlagByShorthand(FlagTable& table, char shorthand);

// Sets flag values and collects positionalWords; stops at the first error.
MaybeError ParseFlagWords(FlagTable& table, const Words& words);

// The name of this program's own boolean conversion, as error causes show it.
inline constexpr std::string_view kBoolConversionName = "ParseBoolText";

// "true"/"false" spellings that flags and settings accept; other texts give nothing.
enum class BoolText { kTrue, kFalse, kInvalid };
BoolText ParseBoolText(std::string_view text);

}  // namespace vo::cli
