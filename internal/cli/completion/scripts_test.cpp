#include "internal/cli/completion/scripts.h"

#include <gtest/gtest.h>

#include "internal/cli/completion/template.h"

namespace vo::cli::completion {
namespace {

std::string FirstLineWith(const std::string& text, std::string_view start) {
  size_t position = text.find(start);
  if (position == std::string::npos) return "";
  return text.substr(position, text.find('\n', position) - position);
}

TEST(FillTemplateTest, FillsKnownNamesInOnePass) {
  const TemplateValue values[] = {{"A", "@@B@@"}, {"B", "b"}};
  EXPECT_EQ(FillTemplate("x@@A@@y@@B@@z", values), "x@@B@@ybz");
  EXPECT_EQ(FillTemplate("@@ @@@@B@@ @@C@@ @@", values), "@@ @@b @@C@@ @@");
  EXPECT_EQ(FillTemplate("tail @@B", values), "tail @@B");
}

struct ShellCase {
  Shell shell;
  std::string_view headerStart;
};

const ShellCase kShells[] = {
    {Shell::kBash, "# bash completion V2 for "},
    {Shell::kZsh, "# zsh completion for "},
    {Shell::kFish, "# fish completion for "},
    {Shell::kPowerShell, "# powershell completion for "},
};

TEST(RenderScriptTest, EveryPlaceholderIsFilledAndTheRequestWordFollowsDescriptions) {
  for (const ShellCase& c : kShells) {
    SCOPED_TRACE(c.headerStart);
    std::string withDescriptions = RenderScript(c.shell, "vo", true);
    std::string without = RenderScript(c.shell, "vo", false);
    EXPECT_EQ(withDescriptions.find("@@"), std::string::npos);
    EXPECT_EQ(without.find("@@"), std::string::npos);
    EXPECT_NE(withDescriptions.find(" __complete "), std::string::npos);
    EXPECT_EQ(withDescriptions.find("__completeNoDesc"), std::string::npos);
    EXPECT_NE(without.find("__completeNoDesc"), std::string::npos);
    EXPECT_EQ(FirstLineWith(withDescriptions, c.headerStart),
              std::string(c.headerStart) + "vo" + std::string(34, ' ') + " -*- shell-script -*-");
    EXPECT_TRUE(withDescriptions.ends_with("\n"));
  }
}

TEST(RenderScriptTest, LongNamesAreWrittenWholeInTheHeader) {
  const std::string name = "a-program-name-longer-than-thirty-six-chars";
  for (const ShellCase& c : kShells) {
    SCOPED_TRACE(c.headerStart);
    EXPECT_EQ(FirstLineWith(RenderScript(c.shell, name, true), c.headerStart),
              std::string(c.headerStart) + name + " -*- shell-script -*-");
  }
}

TEST(RenderScriptTest, ProgramAndVariableSafeNamesLandWhereEachShellNeedsThem) {
  const std::string bash = RenderScript(Shell::kBash, "my-tool.v2", true);
  EXPECT_NE(bash.find("__start_my-tool.v2()"), std::string::npos);
  EXPECT_NE(bash.find("complete -o default -F __start_my-tool.v2 my-tool.v2\n"), std::string::npos);

  const std::string zsh = RenderScript(Shell::kZsh, "my-tool.v2", true);
  EXPECT_TRUE(zsh.starts_with("#compdef my-tool.v2\ncompdef _my-tool.v2 my-tool.v2\n"));

  const std::string fish = RenderScript(Shell::kFish, "my-tool.v2", true);
  EXPECT_NE(fish.find("function __my_tool.v2_perform_completion\n"), std::string::npos);
  EXPECT_NE(fish.find("type -q \"my-tool.v2\""), std::string::npos);
  EXPECT_NE(fish.find("complete --do-complete \"my-tool.v2 \" > /dev/null 2>&1"), std::string::npos);
  EXPECT_NE(fish.find("complete -c my-tool.v2 -e"), std::string::npos);
  EXPECT_NE(fish.find("MY_TOOL_V2_ACTIVE_HELP=0 $args[1] __complete"), std::string::npos);
  EXPECT_EQ(fish.find("__my-tool"), std::string::npos);

  const std::string powershell = RenderScript(Shell::kPowerShell, "my-tool.v2", true);
  EXPECT_NE(powershell.find("function __my-tool.v2_debug"), std::string::npos);
  EXPECT_NE(powershell.find("filter __my-tool.v2_escapeStringWithSpecialChars"), std::string::npos);
  EXPECT_NE(powershell.find("${env:MY_TOOL_V2_ACTIVE_HELP}=0"), std::string::npos);
  EXPECT_TRUE(powershell.ends_with(
      "Register-ArgumentCompleter -CommandName 'my-tool.v2' -ScriptBlock ${__my_tool.v2CompleterBlock}\n"));
}

TEST(WriteScriptTest, OneWriteAndItsErrorIsTheResult) {
  StringStream out;
  EXPECT_FALSE(WriteBashScript("vo", out, true));
  EXPECT_EQ(out.text(), RenderScript(Shell::kBash, "vo", true));
  StringStream failing;
  failing.FailWith("write /dev/stdout: no room");
  MaybeError error = WriteZshScript("vo", failing, false);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "write /dev/stdout: no room");
}

}  // namespace
}  // namespace vo::cli::completion
