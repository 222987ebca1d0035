#include "internal/cli/command.h"

#include <algorithm>

#include "internal/cli/quote.h"

namespace vo::cli {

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
      if (positional.size() < minimum) {
        return MakeError("requires at least " + std::to_string(minimum) + " arg(s), only received " +
                         std::to_string(positional.size()));
      }
      return std::nullopt;
    case Kind::kLegacy:
      break;
  }
  return std::nullopt;
}

std::string_view CommandSpec::Name() const { return use.substr(0, use.find(' ')); }

CommandSpec& CommandSpec::Root() {
  CommandSpec* command = this;
  while (command->parent != nullptr) command = command->parent;
  return *command;
}

std::string CommandSpec::Path() const {
  if (parent == nullptr) return std::string(Name());
  std::string path = parent->Path();
  path += ' ';
  path += Name();
  return path;
}

bool CommandSpec::Available() const { return !hidden && (Runnable() || HasAvailableChild()); }

bool CommandSpec::HasAvailableChild() const {
  return std::any_of(children.begin(), children.end(), [](const CommandSpec* child) { return child->Available(); });
}

void AttachChild(CommandSpec& parent, CommandSpec& child) {
  if (&parent == &child) return;
  parent.children.push_back(&child);
  child.parent = &parent;
}

void DetachChild(CommandSpec& parent, CommandSpec& child) {
  auto position = std::find(parent.children.begin(), parent.children.end(), &child);
  if (position == parent.children.end()) return;
  parent.children.erase(position);
  child.parent = nullptr;
}

namespace {

template <typename Pointer>
std::vector<Pointer> SortedByName(const std::vector<CommandSpec*>& children) {
  std::vector<Pointer> sorted(children.begin(), children.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](Pointer a, Pointer b) { return a->Name() < b->Name(); });
  return sorted;
}

}  // namespace

std::vector<const CommandSpec*> ChildrenByName(const CommandSpec& command) {
  return SortedByName<const CommandSpec*>(command.children);
}

std::vector<CommandSpec*> ChildrenByName(CommandSpec& command) { return SortedByName<CommandSpec*>(command.children); }

void ResetRunState(CommandSpec& command) {
  command.calledAs = {};
  ResetFlags(command.flags);
  for (CommandSpec* child : command.children) ResetRunState(*child);
}

}  // namespace vo::cli
