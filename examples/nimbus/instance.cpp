// nimbus instance: list, start and stop instances of the data file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "examples/nimbus/tree.h"

namespace nimbus {

namespace {

constinit vo::cli::BoolFlag allFlag{"all", "a", false, "include stopped instances"};
constinit vo::cli::IntFlag limitFlag{"limit", "l", 10, "the most instances to list"};

Completions Tags(const CompletionContext&) { return {{"dev", "prod", "web"}, vo::cli::DirectiveNoFileComp}; }

constinit vo::cli::TextListFlag tagFlag{"tag", "t", "only instances with these tags", {.valueCompleter = Tags}};

constinit auto kListFlags = std::to_array<vo::cli::FlagSpec*>({&allFlag.spec, &limitFlag.spec, &tagFlag.spec});

// One line that shows what was parsed.
MaybeError ListInstances(CommandSpec&, const Words&, RunContext& context) {
  std::string line = "region=";
  line += regionFlag.Value();
  line += allFlag.Value() ? " all=true" : " all=false";
  line += " limit=" + std::to_string(limitFlag.Value());
  line += " tags=[";
  for (size_t index = 0; index < tagFlag.Value().size(); ++index) {
    if (index > 0) line += ',';
    line += tagFlag.Value()[index];
  }
  line += "]\n";
  return Print(context, line);
}

// The whole file that `path` names, or nothing when it cannot be read.
// Read with the C streams, which need no start-up of their own.
std::optional<std::string> ReadFile(std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::FILE* file = std::fopen(std::string(path).c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return text;
}

// The instances of the file that NIMBUS_DATA names, in the region being
// worked in and not on the line yet, as name and description. The file
// stands in for a cloud's listing; it is read afresh for every request.
Completions Instances(const CompletionContext& context) {
  constexpr std::string_view kNoData = "_activeHelp_ set NIMBUS_DATA to a file that lists instances";
  std::optional<std::string> data = ReadFile(context.env.Get("NIMBUS_DATA"));
  if (!data) return {{std::string(kNoData)}, vo::cli::DirectiveNoFileComp};

  Completions completions{{}, vo::cli::DirectiveNoFileComp};
  for (std::string_view rest = *data; !rest.empty();) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    size_t first = line.find('\t');
    size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view name = line.substr(0, first);
    std::string_view region = line.substr(first + 1, second - first - 1);
    if (region != regionFlag.Value()) continue;
    bool given = std::find(context.positional.begin(), context.positional.end(), name) != context.positional.end();
    if (!given) completions.candidates.push_back(std::string(name) + '\t' + std::string(line.substr(second + 1)));
  }
  return completions;
}

// "VERB NAME in REGION", one line per name.
MaybeError Report(std::string_view verb, const Words& names, RunContext& context) {
  std::string text;
  for (std::string_view name : names) {
    text += verb;
    text += ' ';
    text += name;
    text += " in ";
    text += regionFlag.Value();
    text += '\n';
  }
  return Print(context, text);
}

MaybeError StartInstances(CommandSpec&, const Words& names, RunContext& context) {
  return Report("starting", names, context);
}

MaybeError StopInstance(CommandSpec&, const Words& names, RunContext& context) {
  return Report("stopping", names, context);
}

constexpr std::string_view kListAliases[] = {"ls"};

constinit CommandSpec listCmd{
    .use = "list",
    .aliases = kListAliases,
    .shortText = "List instances",
    .argsRule = vo::cli::ArgsNone(),
    .action = ListInstances,
    .flags = {.defined = kListFlags},
};

constinit CommandSpec startCmd{
    .use = "start",
    .shortText = "Start instances",
    .argsRule = vo::cli::ArgsAtLeast(1),
    .argsCompleter = Instances,
    .action = StartInstances,
};

constinit CommandSpec stopCmd{
    .use = "stop",
    .shortText = "Stop instances",
    .argsRule = vo::cli::ArgsExact(1),
    .argsCompleter = Instances,
    .action = StopInstance,
};

constinit auto kInstanceCommands = std::to_array<CommandSpec*>({&listCmd, &startCmd, &stopCmd});

constexpr std::string_view kInstanceAliases[] = {"inst", "vm"};

}  // namespace

constinit CommandSpec instanceCmd{
    .use = "instance",
    .aliases = kInstanceAliases,
    .shortText = "Manage instances",
    .subcommands = kInstanceCommands,
};

}  // namespace nimbus
