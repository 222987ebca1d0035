/*
 * Links commands into a tree, checks its definitions and clears what a run leaves behind. A
 * command has two sets of children: `subcommands`, whose parent links LinkTree fills in, and
 * `children`, linked one at a time by AttachChild. Each link is made twice, between commands and
 * between their flag tables, and the two must stay in step. Root and Path climb the parent links,
 * so LinkTree has to run before they are used on a subcommand. Sorting and resetting go through
 * ForEachChild instead.
 */
#include "internal/cli/command.h"

#include <algorithm>
#include <utility>

#include "internal/cli/quote.h"

namespace vo::cli {

// Returns no value when the words are accepted. The message for unwanted words quotes just the
// first of them.
MaybeError ArgsRule::Check(const CommandSpec& command, const Words& positional) const {
  switch (kind) {
    case Kind::kNone:
      if (!positional.empty()) {
        std::string message = "unknown command ";
        message += QuoteText(positional.front());
        message += " for ";
        message += QuoteText(command.Path());
        return MakeError(std::move(message));
      }
      return std::nullopt;
    case Kind::kAtLeast:
      if (positional.size() < count) {
        return MakeError("requires at least " + std::to_string(count) + " arg(s), only received " +
                         std::to_string(positional.size()));
      }
      return std::nullopt;
    case Kind::kExact:
      if (positional.size() != count) {
        return MakeError("accepts " + std::to_string(count) + " arg(s), received " + std::to_string(positional.size()));
      }
      return std::nullopt;
    // Accepts any number of words here.
    case Kind::kLegacy:
      break;
  }
  return std::nullopt;
}

// The text before the first space: "get <name>" gives "get". Without a space, find returns npos
// and the whole text is the name.
std::string_view CommandSpec::Name() const { return use.substr(0, use.find(' ')); }

bool CommandSpec::HasNoBlank(std::string_view word) { return word.find(' ') == std::string_view::npos; }

// A command without a parent is its own root.
CommandSpec& CommandSpec::Root() {
  CommandSpec* command = this;
  while (command->parent != nullptr) command = command->parent;
  return *command;
}

// Builds the path from the top down by recursion, such as "app remote add" for three levels.
std::string CommandSpec::Path() const {
  if (parent == nullptr) return std::string(Name());
  std::string path = parent->Path();
  path += ' ';
  path += Name();
  return path;
}

// Hiding a command hides its whole branch from this test. A command that cannot run counts only
// through an available descendant.
bool CommandSpec::Available() const { return !hidden && (Runnable() || HasAvailableChild()); }

bool CommandSpec::HasAvailableChild() const {
  auto available = [](const CommandSpec& child) { return child.Available(); };
  return std::any_of(subcommands.begin(), subcommands.end(),
                     [&](const CommandSpec* child) { return available(*child); }) ||
         std::any_of(children.begin(), children.end(), available);
}

size_t ChildCount(const CommandSpec& command) { return command.subcommands.size() + command.children.size(); }

// Only sets links, so running it again is harmless. It does not descend into attached children,
// whose own subcommands need a separate call.
void LinkTree(CommandSpec& root) {
  for (CommandSpec* child : root.subcommands) {
    child->parent = &root;
    child->flags.parent = &root.flags;
    LinkTree(*child);
  }
}

namespace {

// Adds a problem for each word that `names` holds twice.
void ReportRepeats(std::vector<std::string_view> names, std::string_view what, const std::string& where,
                   std::vector<std::string>& problems) {
  // Sorting puts equal names side by side; the list is a copy, so the caller's order is kept.
  std::sort(names.begin(), names.end());
  for (size_t index = 1; index < names.size(); ++index) {
    // Reports a name at its second occurrence only: for "a", "a", "a" index 1 reports and index 2
    // matches index 0. The index == 1 case avoids reading before the start.
    if (names[index] == names[index - 1] && (index == 1 || names[index] != names[index - 2])) {
      problems.push_back(where + ": two " + std::string(what) + " \"" + std::string(names[index]) + "\"");
    }
  }
}

// Lists a command's own problems before those of its children.
void CollectProblems(CommandSpec& command, std::vector<std::string>& problems) {
  const std::string where = command.Path();
  std::vector<std::string_view> childNames;
  ForEachChild(command, [&](CommandSpec& child) {
    childNames.push_back(child.Name());
    // Names and aliases share one list, so an alias that equals a sibling's name, or its own
    // command's, is found too.
    childNames.insert(childNames.end(), child.aliases.begin(), child.aliases.end());
  });
  ReportRepeats(childNames, "children named", where, problems);

  std::vector<std::string_view> flagNames;
  std::vector<std::string_view> shorthands;
  for (const FlagSpec* flag : OwnFlags(command.flags)) {
    flagNames.push_back(flag->name);
    // Counts bytes, so a single non-ASCII letter in UTF-8 is reported.
    if (flag->shorthand.size() > 1) {
      problems.push_back(where + ": the shorthand of --" + std::string(flag->name) + " is longer than one byte");
    }
    // Empty shorthands are left out, or two flags without one would count as a repeat.
    if (!flag->shorthand.empty()) shorthands.push_back(flag->shorthand);
  }
  ReportRepeats(flagNames, "flags named", where, problems);
  ReportRepeats(shorthands, "flags with the shorthand", where, problems);
  ForEachChild(command, [&](CommandSpec& child) { CollectProblems(child, problems); });
}

}  // namespace

std::vector<std::string> DefinitionProblems(CommandSpec& root) {
  LinkTree(root);  // the problems name commands by path
  std::vector<std::string> problems;
  CollectProblems(root, problems);
  return problems;
}

// The list runs through the children's own nextAttached, so a child can be in one list at a time
// and must not be in any when it is appended.
void AttachedChildren::Append(CommandSpec& child) {
  child.nextAttached = nullptr;
  if (last_ == nullptr) {
    first_ = &child;
  } else {
    last_->nextAttached = &child;
  }
  last_ = &child;
  ++count_;
}

// Returns false and changes nothing when the child is not in this list.
bool AttachedChildren::Remove(CommandSpec& child) {
  CommandSpec* before = nullptr;
  for (CommandSpec* at = first_; at != nullptr; before = at, at = at->nextAttached) {
    if (at != &child) continue;
    (before == nullptr ? first_ : before->nextAttached) = child.nextAttached;
    // For a sole child `before` is null, which leaves both ends null, as Append expects of an
    // empty list.
    if (last_ == &child) last_ = before;
    child.nextAttached = nullptr;
    --count_;
    return true;
  }
  return false;
}

// Stores pointers only, so the child must outlive the attachment. A command made its own parent
// would keep Root looping forever.
void AttachChild(CommandSpec& parent, CommandSpec& child) {
  if (&parent == &child) return;
  parent.children.Append(child);
  child.parent = &parent;
  child.flags.parent = &parent.flags;
}

// The links are cleared only if the child was in this list, so a static subcommand or another
// command's child keeps its parent.
void DetachChild(CommandSpec& parent, CommandSpec& child) {
  if (!parent.children.Remove(child)) return;
  child.parent = nullptr;
  child.flags.parent = nullptr;
}

namespace {

// Each name is taken once, not at every comparison of the sort. A stable
// sort compares less often than std::sort with the position as a tie-break,
// which pays for its buffer from a few dozen children up.
template <typename Pointer>
std::vector<Pointer> SortedByName(const CommandSpec& command) {
  std::vector<std::pair<std::string_view, Pointer>> named;
  named.reserve(ChildCount(command));
  ForEachChild(command,
               [&](const CommandSpec& child) { named.emplace_back(child.Name(), const_cast<Pointer>(&child)); });
  // Compares bytes, so upper-case names come before lower-case ones. Children with equal names
  // keep the order in which ForEachChild gives them.
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Pointer> sorted;
  sorted.reserve(named.size());
  for (const auto& entry : named) sorted.push_back(entry.second);
  return sorted;
}

}  // namespace

std::vector<const CommandSpec*> ChildrenByName(const CommandSpec& command) {
  return SortedByName<const CommandSpec*>(command);
}

std::vector<CommandSpec*> ChildrenByName(CommandSpec& command) { return SortedByName<CommandSpec*>(command); }

// Resets the given command and follows only children whose calledAs is set, sparing the rest of
// the tree. A called command below an uncalled one is not reached.
void ResetLookedUp(CommandSpec& root) {
  ResetFlags(root.flags);
  ForEachChild(root, [](CommandSpec& child) {
    if (!child.calledAs.empty()) ResetLookedUp(child);
  });
  // Cleared after the children, each of which clears its own mark once the parent has tested it.
  root.calledAs = {};
}

// Resets the whole tree below the command, whether or not calledAs is set.
void ResetRunState(CommandSpec& command) {
  command.calledAs = {};
  ResetFlags(command.flags);
  ForEachChild(command, [](CommandSpec& child) { ResetRunState(child); });
}

}  // namespace vo::cli
