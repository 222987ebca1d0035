/*
 * Builds help and usage texts by appending to one string, section by section. RenderHelp puts the
 * trimmed description in front of RenderUsage, which adds the use lines, aliases, subcommands, own
 * flags and inherited flags that apply. Each optional section brings its own leading blank line
 * and leaves off its last newline, so sections can be dropped freely and RenderUsage closes the
 * text with a single newline. Hidden flags are left out of the lists, and a heading appears only
 * if a flag remains under it.
 */
#include "internal/cli/help.h"

#include <algorithm>
#include <vector>

#include "internal/cli/quote.h"

namespace vo::cli {

namespace {

bool AnyShown(const std::vector<FlagSpec*>& flags) {
  return std::any_of(flags.begin(), flags.end(), [](const FlagSpec* flag) { return !flag->hidden; });
}

bool HasFlagsToShow(const FlagTable& table) {
  auto shown = [](const FlagSpec& flag) { return !flag.hidden; };
  return std::any_of(table.defined.begin(), table.defined.end(), [&](const FlagSpec* flag) { return shown(*flag); }) ||
         std::any_of(table.added.begin(), table.added.end(), shown);
}

// " (default …)" when the default is worth showing: a bool's true, a
// text that is not empty, a number that is not 0, a list that is not empty.
std::string DefaultNote(const FlagSpec& flag) {
  std::string shown;
  switch (flag.kind) {
    case FlagKind::kBool:
      if (!flag.defaultText.empty() && flag.defaultText != "false") shown = flag.defaultText;
      break;
    case FlagKind::kText:
      if (!flag.defaultText.empty()) shown = QuoteText(flag.defaultText);
      break;
    case FlagKind::kInt:
      if (flag.defaultNumber != 0) shown = std::to_string(flag.defaultNumber);
      break;
    case FlagKind::kTextList:
      for (std::string_view item : flag.defaultItems) {
        // An empty `shown` marks the first item, so the items a and b give "[a,b]", and a list
        // without items gets no brackets at all.
        shown += shown.empty() ? '[' : ',';
        shown += item;
      }
      if (!shown.empty()) shown += ']';
      break;
  }
  return shown.empty() ? shown : " (default " + shown + ")";
}

std::string UseLine(const CommandSpec& command) {
  std::string line;
  if (command.parent != nullptr) {
    line = command.parent->Path();
    line += ' ';
  }
  line += command.use;
  // The search covers the finished line, so a use text such as "c [flags] x" keeps its mark where
  // it stands and does not get a second one at the end.
  if (!command.disableFlagsInUseLine && HasFlagsToShow(command.flags) && line.find("[flags]") == std::string::npos) {
    line += " [flags]";
  }
  return line;
}

// The narrowest name column of a command list; longer names widen it.
constexpr size_t kMinimumNameWidth = 11;

// Hidden children count toward the width even though they are not listed.
size_t NameWidth(const CommandSpec& command) {
  size_t width = kMinimumNameWidth;
  ForEachChild(command, [&](const CommandSpec& child) { width = std::max(width, child.Name().size()); });
  return width;
}

void AppendCommandList(std::string& text, const CommandSpec& command) {
  text += "\n\nAvailable Commands:";
  size_t width = NameWidth(command);
  for (const CommandSpec* child : ChildrenByName(command)) {
    if (!child->Available()) continue;
    text += "\n  ";
    text += child->Name();
    // The subtraction is unsigned, so the width must not be smaller than a listed name; NameWidth
    // takes the maximum over the children for that reason. At width 11, "get" is followed by 8
    // spaces of padding and the one added below.
    text.append(width - child->Name().size(), ' ');
    text += ' ';
    text += child->shortText;
  }
}

void AppendAliases(std::string& text, const CommandSpec& command) {
  text += "\n\nAliases:\n  ";
  text += command.Name();
  for (std::string_view alias : command.aliases) {
    text += ", ";
    text += alias;
  }
}

}  // namespace

std::string_view FlagTypeWord(FlagKind kind) {
  switch (kind) {
    case FlagKind::kText:
      return "string";
    case FlagKind::kInt:
      return "int";
    case FlagKind::kTextList:
      return "strings";
    case FlagKind::kBool:
      break;
  }
  return {};
}

std::string RenderFlagList(const FlagTable& table) { return RenderFlagList(OwnFlags(table)); }

std::string RenderFlagList(const std::vector<FlagSpec*>& flags) {
  std::vector<const FlagSpec*> listed;
  for (const FlagSpec* flag : flags) {
    if (!flag->hidden) listed.push_back(flag);
  }

  std::vector<std::string> leftParts;
  size_t longest = 0;
  for (const FlagSpec* flag : listed) {
    // Both prefixes are 8 columns wide for a one-letter shorthand, so the long names line up with
    // or without one.
    std::string left = flag->shorthand.empty() ? "      --" : "  -" + std::string(flag->shorthand) + ", --";
    left += flag->name;
    if (flag->kind != FlagKind::kBool) {
      left += ' ';
      left += FlagTypeWord(flag->kind);
    }
    longest = std::max(longest, left.size());
    leftParts.push_back(std::move(left));
  }
  // Usage texts start three columns after the longest left part.
  size_t column = longest + 1;
  std::string text;
  for (size_t index = 0; index < listed.size(); ++index) {
    const FlagSpec& flag = *listed[index];
    text += leftParts[index];
    text += ' ';
    // `column` is one more than the longest left part, so this adds at least one space between the
    // two fixed ones. With a longest part of 29, "  -m, --mid" (11) gets 1 + 19 + 1 = 21 spaces,
    // and its usage starts after column 32.
    text.append(column - leftParts[index].size(), ' ');
    text += ' ';
    text += flag.usage;
    text += DefaultNote(flag);
    text += '\n';
  }
  return text;
}

std::string RenderUsage(const CommandSpec& command) {
  std::string text = "Usage:";
  bool hasAvailableChild = command.HasAvailableChild();
  if (command.Runnable()) {
    text += "\n  ";
    text += UseLine(command);
  }
  if (hasAvailableChild) {
    text += "\n  ";
    text += command.Path();
    text += " [command]";
  }
  if (!command.aliases.empty()) AppendAliases(text, command);
  if (hasAvailableChild) AppendCommandList(text, command);
  if (HasFlagsToShow(command.flags)) {
    text += "\n\nFlags:\n";
    // The list ends in a newline of its own; left in place, it would add a second blank line
    // before the next section or a second newline at the end of the text.
    text += TrimTrailingWhiteSpace(RenderFlagList(command.flags));
  }
  std::vector<FlagSpec*> inherited = InheritedFlags(command.flags);
  if (AnyShown(inherited)) {
    text += "\n\nGlobal Flags:\n";
    text += TrimTrailingWhiteSpace(RenderFlagList(inherited));
  }
  if (hasAvailableChild) {
    text += "\n\nUse \"";
    text += command.Path();
    text += " [command] --help\" for more information about a command.";
  }
  text += '\n';
  return text;
}

std::string RenderHelp(const CommandSpec& command) {
  // The choice is made before trimming, so a long text of nothing but white space still displaces
  // the short one and yields no description.
  std::string_view description = command.longText.empty() ? command.shortText : command.longText;
  description = TrimTrailingWhiteSpace(description);
  std::string text;
  if (!description.empty()) {
    text += description;
    text += "\n\n";
  }
  // Counts children whether or not they are available, so a command whose children are all
  // unavailable and that cannot run itself still gets a bare "Usage:" line.
  if (command.Runnable() || ChildCount(command) > 0) text += RenderUsage(command);
  return text;
}

}  // namespace vo::cli
