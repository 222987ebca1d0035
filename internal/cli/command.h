// The command tree: one CommandSpec per command, its argument rule, and
// attaching and detaching children.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/directive.h"
#include "internal/cli/error.h"
#include "internal/cli/flags.h"
#include "internal/cli/io.h"

namespace vo::cli {

struct CommandSpec;

// The rule a command's positional words must meet.
struct ArgsRule {
  enum class Kind { kNone, kAtLeast, kLegacy };
  Kind kind = Kind::kLegacy;
  size_t minimum = 0;

  MaybeError Check(const CommandSpec& command, const Words& positional) const;
};

constexpr ArgsRule ArgsNone() { return {ArgsRule::Kind::kNone, 0}; }
constexpr ArgsRule ArgsAtLeast(size_t minimum) { return {ArgsRule::Kind::kAtLeast, minimum}; }
constexpr ArgsRule ArgsLegacy() { return {ArgsRule::Kind::kLegacy, 0}; }

struct Completions {
  std::vector<std::string> candidates;
  CompletionDirective directive = DirectiveDefault;
};

using Action = MaybeError (*)(CommandSpec& command, const Words& positional, RunContext& context);
using ArgsCompleter = Completions (*)(CommandSpec& command, const Words& positional, std::string_view toComplete);

struct CommandSpec {
  std::string_view use = {};
  std::span<const std::string_view> aliases = {};
  std::string_view shortText = {};
  std::string_view longText = {};
  bool hidden = false;
  std::optional<ArgsRule> argsRule = std::nullopt;
  ArgsCompleter argsCompleter = nullptr;
  Action action = nullptr;
  FlagTable flags = {};
  bool disableFlagParsing = false;
  bool disableFlagsInUseLine = false;
  std::vector<CommandSpec*> children = {};
  CommandSpec* parent = nullptr;
  std::string_view calledAs = {};

  std::string_view Name() const;
  bool Runnable() const { return action != nullptr; }
  CommandSpec& Root();
  std::string Path() const;
  // Not hidden, and runnable or with an available child of its own.
  bool Available() const;
  bool HasAvailableChild() const;
};

void AttachChild(CommandSpec& parent, CommandSpec& child);
void DetachChild(CommandSpec& parent, CommandSpec& child);

}  // namespace vo::cli
