// The whole program in-process: ExecuteRoot on a program's tree (FuzzedTree,
// one target per program) over arbitrary argument words and arbitrary
// completion settings, with both streams in memory, as main runs it.
// Checked on every run:
//   - the status is 0 or 1, and the process is never told to exit;
//   - status 1: standard output is empty; standard error is "Error: " and the
//     message, the usage text, an empty line, and the bare message;
//   - a completion request with status 0: zero or more candidate lines, then
//     one directive line (":" and the decimal digits of a directive), every
//     line ending in a line feed; no candidate line starts or
//     ends in white space, and with descriptions switched off none holds a
//     TAB; standard error is an optional error log line (then no candidates
//     and directive 0) and the note naming the directive;
//   - any other run with status 0: nothing on standard error, and some
//     output for a tree whose every run writes (EverySuccessWrites);
//   - the same input run again gives the same bytes, and every command of
//     the tree is left as it was found: the same children under the same
//     parents, no calledAs, no help flag added, every flag of every kind at
//     its default and unchanged, no positional words.
//
// Input: one byte whose bits 0, 1 and 2 say which of PROGRAM_COMPLETION_DESCRIPTIONS,
// PROGRAM_ACTIVE_HELP and CMDTREE_COMPLETION_DESCRIPTIONS are set (PROGRAM the
// root's name), then NUL-separated fields: the values of the variables that
// are set, in that order, and then the argument words. Bit 3 sets
// PROGRAM_DATA to the test data file of the example program.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzzed_tree.h"
#include "internal/cli/completion/settings.h"
#include "internal/cli/dispatch.h"
#include "internal/cli/io.h"

namespace {

using vo::fuzz::Check;
using vo::fuzz::Compare;
using vo::fuzz::Fail;

constexpr std::size_t kSettingCount = 3;

// The variables of the settings, named after the tree's root.
std::vector<std::string> SettingVariables(const vo::cli::CommandSpec& root) {
  using vo::cli::completion::EnvVarName;
  return {EnvVarName(root.Name(), "COMPLETION_DESCRIPTIONS"), EnvVarName(root.Name(), "ACTIVE_HELP"),
          EnvVarName(vo::cli::completion::kFrameworkName, "COMPLETION_DESCRIPTIONS")};
}

[[noreturn]] void ExitCalled(int status) {
  Fail("the run tried to end the process", "status " + std::to_string(status));
}

struct Run {
  int status = -1;
  bool request = false;  // the completion-request command ran
  std::string message;   // the error's message, for status 1
  std::string out;
  std::string err;
};

Run RunOnce(const vo::cli::Words& args, const std::vector<std::string>& environment) {
  std::vector<const char*> entries;
  for (const std::string& entry : environment) entries.push_back(entry.c_str());
  vo::cli::StringStream out;
  vo::cli::StringStream err;
  vo::cli::RunContext context{
      .args = args,
      .env = vo::cli::Environment(entries),
      .out = &out,
      .err = &err,
      .exitProcess = ExitCalled,
  };
  vo::cli::ExecuteResult result = vo::cli::ExecuteRoot(vo::fuzz::FuzzedTree(), context);
  Run run;
  run.request = result.commandName == "__complete";
  if (result.error) run.message = result.error->message;
  run.status = vo::cli::FinishRun(context, result.error);
  run.out = out.text();
  run.err = err.text();
  return run;
}

// Each command of the tree with its children, parents before children.
using TreeShape = std::vector<std::pair<const vo::cli::CommandSpec*, std::vector<vo::cli::CommandSpec*>>>;

void CollectShape(const vo::cli::CommandSpec& command, TreeShape& shape) {
  std::vector<vo::cli::CommandSpec*> attached;
  for (vo::cli::CommandSpec& child : command.children) attached.push_back(&child);
  shape.emplace_back(&command, std::move(attached));
  vo::cli::ForEachChild(command, [&](const vo::cli::CommandSpec& child) { CollectShape(child, shape); });
}

TreeShape ShapeOf(const vo::cli::CommandSpec& root) {
  TreeShape shape;
  CollectShape(root, shape);
  return shape;
}

void CheckNoRunState(const vo::cli::CommandSpec& command, const vo::cli::CommandSpec* parent) {
  const std::string path = command.Path();
  Check(command.parent == parent, "a command under another parent after the run", path);
  Check(command.calledAs.empty(), "calledAs left after the run", path);
  Check(command.flags.positionalWords.empty(), "positional words left after the run", path);
  for (const vo::cli::FlagSpec* flag : vo::cli::OwnFlags(command.flags)) {
    const std::string name = path + " --" + std::string(flag->name);
    Check(!flag->autoAdded, "the help flag left after the run", path);
    Check(!flag->changed, "a changed mark left after the run", name);
    Check(flag->value == (flag->defaultText == "true"), "a flag value left after the run", name);
    Check(flag->text == flag->defaultText && flag->number == flag->defaultNumber && flag->items.empty(),
          "a flag's text, number or items left after the run", name);
  }
  vo::cli::ForEachChild(command, [&](const vo::cli::CommandSpec& child) { CheckNoRunState(child, &command); });
}

bool IsFalseText(std::string_view text) {
  for (std::string_view spelling : {"0", "f", "F", "false", "FALSE", "False"}) {
    if (text == spelling) return true;
  }
  return false;
}

std::string DirectiveNames(unsigned directive) {
  constexpr std::string_view kNames[] = {"DirectiveError",         "DirectiveNoSpace",    "DirectiveNoFileComp",
                                         "DirectiveFilterFileExt", "DirectiveFilterDirs", "DirectiveKeepOrder"};
  std::string names;
  for (unsigned bit = 0; bit < std::size(kNames); ++bit) {
    if ((directive >> bit & 1) == 0) continue;
    if (!names.empty()) names += ", ";
    names += kNames[bit];
  }
  return names.empty() ? "DirectiveDefault" : names;
}

void CheckFailure(const Run& run) {
  Check(run.out.empty(), "standard output is not empty after an error", run.out);
  const std::string first = "Error: " + run.message + "\n";
  const std::string last = run.message + "\n";
  Check(run.err.starts_with(first), "standard error does not start with the error line", run.err);
  Check(run.err.size() >= first.size() + last.size() && run.err.ends_with(last),
        "standard error does not end with the bare message", run.err);
  const std::string_view usage =
      std::string_view(run.err).substr(first.size(), run.err.size() - first.size() - last.size());
  Check(usage.starts_with("Usage:") && usage.ends_with("\n\n"), "no usage text and empty line between the messages",
        run.err);
}

void CheckAnswer(const Run& run, bool descriptionsOff) {
  Check(!run.out.empty() && run.out.back() == '\n', "the answer does not end in a line feed", run.out);
  std::vector<std::string_view> lines;
  std::string_view rest = run.out;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  const std::string_view directiveLine = lines.back();
  lines.pop_back();
  const std::string_view digits = directiveLine.substr(std::min<std::size_t>(1, directiveLine.size()));
  Check(directiveLine.starts_with(':') && !digits.empty() && digits.size() <= 2 &&
            digits.find_first_not_of("0123456789") == std::string_view::npos && std::stoul(std::string(digits)) < 64,
        "the last line is not a directive", run.out);
  const unsigned directive = static_cast<unsigned>(std::stoul(std::string(digits)));
  for (std::string_view line : lines) {
    Check(!(line.starts_with(':') && line.find_first_not_of("0123456789", 1) == std::string_view::npos),
          "more than one directive line", run.out);
    constexpr std::string_view kBlanks = " \t\r\v\f";
    Check(line.empty() || (kBlanks.find(line.front()) == std::string_view::npos &&
                           kBlanks.find(line.back()) == std::string_view::npos),
          "a candidate line with white space at an end", line);
    if (descriptionsOff) Check(line.find('\t') == std::string_view::npos, "a description though they are off", line);
  }

  const std::string note = "Completion ended with directive: " + DirectiveNames(directive) + "\n";
  Check(run.err.ends_with(note), "standard error does not end with the note for the directive",
        Compare("err", run.err, "note", note));
  const std::string_view log = std::string_view(run.err).substr(0, run.err.size() - note.size());
  if (!log.empty()) {
    Check(log.starts_with("[Debug] [Error] ") && log.ends_with('\n'), "standard error holds more than a log line",
          run.err);
    Check(lines.empty() && directive == 0, "an error answer with candidates or a directive other than 0", run.out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned present = data[0];
  std::vector<std::string_view> fields = vo::fuzz::SplitAtNul(vo::fuzz::AsText(data + 1, size - 1));

  vo::cli::CommandSpec& root = vo::fuzz::FuzzedTree();
  // Runs link only their path; the checks below walk the whole tree.
  vo::cli::LinkTree(root);
  static const std::vector<std::string> variables = SettingVariables(root);
  std::vector<std::string> environment;
  std::string_view settings[kSettingCount];
  std::size_t used = 0;
  for (std::size_t index = 0; index < kSettingCount; ++index) {
    if ((present >> index & 1) == 0 || used == fields.size()) continue;
    settings[index] = fields[used++];
    environment.push_back(variables[index] + "=" + std::string(settings[index]));
  }
  if ((present >> kSettingCount & 1) != 0) {
    environment.push_back(vo::cli::completion::EnvVarName(root.Name(), "DATA") + "=" + VO_FUZZ_DATA_FILE);
  }
  const vo::cli::Words args(fields.begin() + static_cast<std::ptrdiff_t>(used), fields.end());
  // The program's own setting decides unless it is unset or empty.
  const bool descriptionsOff = IsFalseText(settings[0].empty() ? settings[2] : settings[0]);

  const TreeShape before = ShapeOf(root);
  const Run run = RunOnce(args, environment);
  Check(run.status == 0 || run.status == 1, "status is neither 0 nor 1");
  if (run.status == 1) {
    CheckFailure(run);
  } else if (run.request) {
    CheckAnswer(run, descriptionsOff);
  } else {
    Check(!run.out.empty() || !vo::fuzz::EverySuccessWrites(), "a successful run wrote nothing");
    Check(run.err.empty(), "a successful run wrote to standard error", run.err);
  }

  Check(ShapeOf(root) == before, "the tree's commands or children differ after the run");
  CheckNoRunState(root, nullptr);
  const Run again = RunOnce(args, environment);
  Check(again.status == run.status && again.out == run.out, "a second run gives other output",
        Compare("first", run.out, "second", again.out));
  Check(again.err == run.err, "a second run gives other errors", Compare("first", run.err, "second", again.err));
  return 0;
}
