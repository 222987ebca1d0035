/*
 * Checks script rendering from the template filler up to the writers. Whole scripts for the
 * program "vo" are compared byte for byte with golden files, while names with unusual characters
 * or lengths are checked by searching the rendered text for fragments. Most tests loop over
 * kShellCommands, so a shell added there is covered at once and fails until it has a template,
 * golden files and expected fragments.
 */
#include "internal/cli/completion/scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "internal/cli/completion/command.h"
#include "internal/cli/completion/template.h"

namespace vo::cli::completion {
namespace {

// Gives the whole line around the first occurrence of `part`, without its line feed, or an empty
// string when `part` is missing. On a last line with no line feed the end is npos; the count is
// then larger than the rest, and substr stops at the end of the text.
std::string LineWith(const std::string& text, std::string_view part) {
  size_t position = text.find(part);
  if (position == std::string::npos) return "";
  size_t start = text.rfind('\n', position);
  // No line feed before the match means that it is on the first line, which starts at 0.
  start = start == std::string::npos ? 0 : start + 1;
  return text.substr(start, text.find('\n', position) - start);
}

// The committed golden file of a shell's script for the program "vo": bytes
// kept apart from the code that renders them.
std::string Golden(std::string_view shell, bool descriptions) {
  // For "zsh" without descriptions this is tests/golden/zsh-no-descriptions.golden under the
  // source folder.
  std::string path = std::string(VO_SOURCE_DIR) + "/tests/golden/" + std::string(shell) +
                     (descriptions ? "" : "-no-descriptions") + ".golden";
  std::ifstream file(path, std::ios::binary);
  // An ASSERT cannot be used in a function that returns a value. After a failure here the text is
  // empty, so the caller's comparison normally fails too.
  EXPECT_TRUE(file) << "cannot read " << path;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(FillTemplateTest, FillsKnownNamesInOnePassAndCopiesEverythingElse) {
  // The value of A looks like the placeholder of B. It must come out as it is: filling again over
  // the result would turn it into "b".
  const TemplateValue values[] = {{"A", "@@B@@"}, {"B", "b"}};
  struct Case {
    std::string_view text;
    std::string_view filled;
  };
  // In the second case the "@@" just before "@@B@@" opens no known name and is copied, yet B after
  // it is still filled; the unknown C keeps its marks. The third has no closing mark, so it stays
  // text.
  const Case cases[] = {
      {.text = "x@@A@@y@@B@@z", .filled = "x@@B@@ybz"},
      {.text = "@@ @@@@B@@ @@C@@ @@", .filled = "@@ @@b @@C@@ @@"},
      {.text = "tail @@B", .filled = "tail @@B"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillTemplate(c.text, values), c.filled) << c.text;
}

TEST(ShellTableTest, EveryShellCommandHasATemplateAndEveryTemplateAShellCommand) {
  std::vector<std::string_view> commands;
  std::vector<std::string_view> templates;
  for (const ShellCommand& shell : kShellCommands) commands.push_back(shell.name);
  for (const ShellTemplate& shell : kShellTemplates) {
    templates.push_back(shell.shell);
    EXPECT_FALSE(shell.text.empty()) << shell.shell;
  }
  // The two tables may list the shells in different orders, so both are sorted before they are
  // compared.
  std::sort(commands.begin(), commands.end());
  std::sort(templates.begin(), templates.end());
  EXPECT_EQ(commands, templates);
  // Equal neighbours in a sorted list are duplicates. As the lists are equal, this one check
  // covers both tables.
  EXPECT_EQ(std::adjacent_find(commands.begin(), commands.end()), commands.end());
}

TEST(ShellCommandTest, EachWritesItsOwnShellsScriptAndFollowsItsOwnFlag) {
  for (const ShellCommand& row : kShellCommands) {
    SCOPED_TRACE(row.name);
    // The golden files were rendered for "vo", so the root must bear that name.
    CommandSpec root{.use = "vo"};
    CommandSpec shell{.use = row.name};
    FlagSpec noDescriptions;
    // The action is called directly, with no command line parsed, so the flag has to be defined on
    // the command by hand.
    DefineBoolFlag(shell.flags, noDescriptions, "no-descriptions", "", false, "disable completion descriptions");
    AttachChild(root, shell);
    StringStream out;
    StringStream err;
    RunContext context{.args = {}, .env = {}, .out = &out, .err = &err, .exitProcess = nullptr};

    EXPECT_FALSE(row.action(shell, {}, context));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole scripts; the message
    // names the file instead.
    EXPECT_TRUE(out.text() == Golden(row.name, true)) << "differs from tests/golden/" << row.name << ".golden";
    // The header must name the row's own shell, which would catch a swapped row even if the golden
    // files were swapped with it.
    EXPECT_TRUE(
        LineWith(out.text(), " -*- shell-script -*-").starts_with("# " + std::string(row.name) + " completion "));

    // The same command runs again with the flag set, so the action has to read the flag on each
    // run. A fresh stream keeps the first script out of the second comparison, while `err`
    // collects from both runs.
    FlagByName(shell.flags, "no-descriptions")->value = true;
    StringStream without;
    context.out = &without;
    EXPECT_FALSE(row.action(shell, {}, context));
    EXPECT_TRUE(without.text() == Golden(row.name, false))
        << "differs from tests/golden/" << row.name << "-no-descriptions.golden";
    EXPECT_EQ(err.text(), "");
  }
}

TEST(RenderScriptTest, EveryPlaceholderIsFilledAndTheRequestWordFollowsDescriptions) {
  for (const ShellCommand& shell : kShellCommands) {
    SCOPED_TRACE(shell.name);
    std::string withDescriptions = RenderScript(shell.name, "vo", true);
    std::string without = RenderScript(shell.name, "vo", false);
    // Unknown placeholders are copied through by FillTemplate, so a name missing from
    // RenderScript's table would show up as a leftover "@@".
    EXPECT_EQ(withDescriptions.find("@@"), std::string::npos);
    EXPECT_EQ(without.find("@@"), std::string::npos);
    // The blanks matter: "__completeNoDesc" begins with "__complete", so a search for the bare
    // word would match either request command.
    EXPECT_NE(withDescriptions.find(" __complete "), std::string::npos);
    EXPECT_EQ(withDescriptions.find("__completeNoDesc"), std::string::npos);
    EXPECT_NE(without.find("__completeNoDesc"), std::string::npos);
    EXPECT_TRUE(withDescriptions.ends_with("\n"));
  }
  EXPECT_EQ(RenderScript("tcsh", "vo", true), "");
}

TEST(RenderScriptTest, HeaderPadsTheNameTo36ColumnsAndWritesLongerNamesWhole) {
  struct Case {
    std::string_view program;
    std::string field;
  };
  // The three names are shorter than the field, exactly 36 long and longer. "vo" needs 34 blanks;
  // the other two must get none.
  const Case cases[] = {
      {.program = "vo", .field = "vo" + std::string(34, ' ')},
      {.program = "a-program-name-of-exactly-thirty-six", .field = "a-program-name-of-exactly-thirty-six"},
      {.program = "a-program-name-longer-than-thirty-six-chars",
       .field = "a-program-name-longer-than-thirty-six-chars"},
  };
  for (const ShellCommand& shell : kShellCommands) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shell.name) + " " + std::string(c.program));
      std::string header = LineWith(RenderScript(shell.name, c.program, true), " -*- shell-script -*-");
      // Matching from " for " to the end of the line fixes the padding exactly: one blank too many
      // or too few fails.
      EXPECT_TRUE(header.ends_with(" for " + c.field + " -*- shell-script -*-")) << header;
    }
  }
}

// Function and variable names cannot hold "-" or ":"; the shells that need it
// get the variable-safe name, the others the program name as it is.
TEST(RenderScriptTest, ProgramAndVariableSafeNamesLandWhereEachShellNeedsThem) {
  struct Case {
    std::string_view shell;
    std::vector<std::string_view> present = {};
    std::vector<std::string_view> absent = {};
  };
  // The name holds "-", ":" and "." because each is treated differently. The variable-safe form is
  // "my_tool_v2.1", while the environment variable also loses the dot: MY_TOOL_V2_1_ACTIVE_HELP.
  // The absent parts catch a raw name, or one with only its "-" replaced, where the safe form
  // belongs.
  const Case cases[] = {
      {.shell = "bash",
       .present = {"__start_my-tool:v2.1()", "complete -o default -F __start_my-tool:v2.1 my-tool:v2.1\n"}},
      {.shell = "zsh", .present = {"#compdef my-tool:v2.1\ncompdef _my-tool:v2.1 my-tool:v2.1\n"}},
      {.shell = "fish",
       .present = {"function __my_tool_v2.1_perform_completion\n", "type -q \"my-tool:v2.1\"",
                   "complete --do-complete \"my-tool:v2.1 \" > /dev/null 2>&1", "complete -c my-tool:v2.1 -e",
                   "MY_TOOL_V2_1_ACTIVE_HELP=0 $args[1] __complete"},
       .absent = {"__my-tool", "__my_tool:"}},
      {.shell = "powershell",
       .present = {"function __my-tool:v2.1_debug", "filter __my-tool:v2.1_escapeStringWithSpecialChars",
                   "${env:MY_TOOL_V2_1_ACTIVE_HELP} = '0'", "$Start.Environment['MY_TOOL_V2_1_ACTIVE_HELP'] = '0'",
                   "Register-ArgumentCompleter -CommandName 'my-tool:v2.1' -ScriptBlock "
                   "${__my_tool_v2.1CompleterBlock}\n"},
       .absent = {"${__my-tool", "${__my_tool:"}},
  };
  // Without this check a new shell with no row in `cases` would pass unnoticed, since the loop
  // below visits only the rows.
  for (const ShellCommand& shell : kShellCommands) {
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.shell == shell.name; }))
        << "no expectations for " << shell.name;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell);
    const std::string script = RenderScript(c.shell, "my-tool:v2.1", true);
    for (std::string_view part : c.present) EXPECT_NE(script.find(part), std::string::npos) << part;
    for (std::string_view part : c.absent) EXPECT_EQ(script.find(part), std::string::npos) << part;
  }
}

TEST(WriteScriptTest, OneWriteAndItsErrorIsTheResult) {
  StringStream out;
  EXPECT_FALSE(WriteBashScript("vo", out, true));
  EXPECT_TRUE(out.text() == Golden("bash", true)) << "differs from tests/golden/bash.golden";
  StringStream failing;
  failing.FailWith("write /dev/stdout: no room");
  MaybeError error = WriteZshScript("vo", failing, false);
  // An ASSERT, because the next line reads the error's message and must not run without one.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "write /dev/stdout: no room");
}

}  // namespace
}  // namespace vo::cli::completion
