// The command tree: one CommandSpec per command, its argument rule, and
// attaching and detaching children.
//
// A program's fixed commands are constant data: constinit CommandSpecs that
// list their fixed children in `subcommands` and their flags in
// `flags.defined`. A lookup sets the parent links of the commands it
// passes; LinkTree sets them all, for whoever walks the whole tree. Commands
// made for one run hang in `children`.
//
// Ownership: the tree holds views, never copies. The texts, aliases, flag
// names, children and parents that a command points to, and the words that
// a run stores in it (calledAs, positionalWords), belong to someone else, and
// every view must outlive the run that uses it. A run changes the tree it
// runs on; ResetRunState takes those changes back before the run's words and
// its per-run commands are gone.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/directive.h"
#include "internal/cli/error.h"
#include "internal/cli/flags.h"
#include "internal/cli/io.h"
#include "internal/cli/linked_nodes.h"

namespace vo::cli {

struct CommandSpec;

// The rule a command's positional words must meet.
struct ArgsRule {
  enum class Kind { kNone, kAtLeast, kExact, kLegacy };
  Kind kind = Kind::kLegacy;
  size_t count = 0;

  MaybeError Check(const CommandSpec& command, const Words& positional) const;
};

constexpr ArgsRule ArgsNone() { return {ArgsRule::Kind::kNone, 0}; }
constexpr ArgsRule ArgsAtLeast(size_t minimum) { return {ArgsRule::Kind::kAtLeast, minimum}; }
constexpr ArgsRule ArgsExact(size_t count) { return {ArgsRule::Kind::kExact, count}; }
constexpr ArgsRule ArgsLegacy() { return {ArgsRule::Kind::kLegacy, 0}; }

struct Completions {
  std::vector<std::string> candidates;
  CompletionDirective directive = DirectiveDefault;
};

// What a completer is given: the command being completed, its positional
// words, the word being completed, and the run's environment. The parsed
// flags, inherited ones included, are those of `command` (FlagByName) and
// the values of the program's flag handles.
struct CompletionContext {
  CommandSpec& command;
  const Words& positional;
  std::string_view toComplete;
  const Environment& env;
};

using Action = MaybeError (*)(CommandSpec& command, const Words& positional, RunContext& context);
using ArgsCompleter = Completer;

// The children attached for one run, in the order they were attached,
// threaded through the children themselves: whoever attaches a command owns
// it, and the list owns nothing.
class AttachedChildren {
 public:
  using iterator = LinkedNodes<CommandSpec>;

  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(); }
  bool empty() const { return first_ == nullptr; }
  size_t size() const { return count_; }
  CommandSpec* front() const { return first_; }
  void Append(CommandSpec& child);
  // False when `child` is not in the list.
  bool Remove(CommandSpec& child);

 private:
  CommandSpec* first_ = nullptr;
  CommandSpec* last_ = nullptr;
  size_t count_ = 0;
};

struct CommandSpec {
  std::string_view use = {};
  std::span<const std::string_view> aliases = {};
  std::string_view shortText = {};
  std::string_view longText = {};
  bool hidden = false;
  std::optional<ArgsRule> argsRule = std::nullopt;
  ArgsCompleter argsCompleter = nullptr;
  // The words the command accepts, offered for its first positional word.
  std::span<const std::string_view> validArgs = {};
  Action action = nullptr;
  FlagTable flags = {};
  bool disableFlagParsing = false;
  bool disableFlagsInUseLine = false;
  std::span<CommandSpec* const> subcommands = {};  // the fixed children
  AttachedChildren children = {};                  // attached for one run, after the fixed ones
  CommandSpec* nextAttached = nullptr;             // the next in the parent's `children`
  CommandSpec* parent = nullptr;
  std::string_view calledAs = {};  // set by the run's lookup; views one of its words

  std::string_view Name() const;
  // Whether `word` is the name: `use` up to its first blank. A lookup asks
  // this of every child, and most differ in the first byte; only a word that
  // begins the use line is searched for a blank, which no name holds.
  bool NameIs(std::string_view word) const {
    if (use.size() < word.size() || (!word.empty() && use[0] != word[0])) return false;
    return use.starts_with(word) && (use.size() == word.size() || use[word.size()] == ' ') && HasNoBlank(word);
  }
  // Out of line, so that the test of every child stays small enough to inline.
  static bool HasNoBlank(std::string_view word);
  bool Runnable() const { return action != nullptr; }
  CommandSpec& Root();
  std::string Path() const;
  // Not hidden, and runnable or with an available child of its own.
  bool Available() const;
  bool HasAvailableChild() const;
};

inline CommandSpec* Next(const CommandSpec& child) { return child.nextAttached; }

// Calls visit(child) for the fixed children, then the attached ones.
template <typename Command, typename Visit>
void ForEachChild(Command& command, Visit visit) {
  for (CommandSpec* child : command.subcommands) visit(*child);
  for (CommandSpec& child : command.children) visit(child);
}
size_t ChildCount(const CommandSpec& command);

// Sets the parent links of the fixed commands below `root`, and the links
// by which their flag tables find inherited flags: what a lookup sets on its
// path, for the whole tree. Runs need no call; the manual page and the
// definition checks, which walk the whole tree, do.
void LinkTree(CommandSpec& root);

// The definition mistakes in the tree below `root`: two children with one
// name or alias, two flags of a table with one name or shorthand, a
// shorthand that is not one byte. Empty when there is none.
std::vector<std::string> DefinitionProblems(CommandSpec& root);

void AttachChild(CommandSpec& parent, CommandSpec& child);
void DetachChild(CommandSpec& parent, CommandSpec& child);

// The children in ascending byte order of name; children of the same name
// keep the order in which they were attached.
std::vector<const CommandSpec*> ChildrenByName(const CommandSpec& command);
std::vector<CommandSpec*> ChildrenByName(CommandSpec& command);

// Clears what a run leaves on `command` and every command below it: calledAs,
// and in each flag table the help flag, the values, the changed marks and
// the positional words. Attached children stay; whoever attached a command
// for one run detaches it.
void ResetRunState(CommandSpec& command);

// The same for what one run can have changed: `root`, and below it only the
// commands that a lookup passed (those with calledAs set), as flag values,
// help flags and positional words are only ever set along a lookup's path.
void ResetLookedUp(CommandSpec& root);

}  // namespace vo::cli
