// Runs of the fixture tree one after another in one process, as a program
// whose root has fixed children would see them: each run must find the tree
// as it was defined, whatever the run before it did.
#include "internal/cli/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixture_tree.h"

namespace vo::cli {
namespace {

using vo::testing::FixtureTree;
using vo::testing::kDeployHelp;

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

[[noreturn]] void ThrowExit(int status) { throw status; }

Outcome RunOn(FixtureTree& tree, const std::vector<std::string>& args) {
  StringStream out;
  StringStream err;
  RunContext context{
      .args = Words(args.begin(), args.end()),
      .env = Environment(),
      .out = &out,
      .err = &err,
      .exitProcess = ThrowExit,
  };
  Outcome outcome;
  try {
    outcome.status = FinishRun(context, ExecuteRoot(tree.root, context).error);
  } catch (int status) {
    ADD_FAILURE() << "the run tried to end the process with status " << status;
  }
  outcome.out = out.text();
  outcome.err = err.text();
  return outcome;
}

// What a run may change on a command, in one comparable text.
std::string RunState(const CommandSpec& command) {
  std::string state = "calledAs=" + std::string(command.calledAs) + " children=";
  for (const CommandSpec& child : command.children) {
    state += std::string(child.Name()) + (child.parent == &command ? "," : "(other parent),");
  }
  state += " flags=";
  for (const FlagSpec* flag : OwnFlags(command.flags)) {
    state += std::string(flag->name) + (flag->value ? "=1" : "=0") + (flag->changed ? " changed" : "") +
             (flag->autoAdded ? " added" : "") + ",";
  }
  state += " positional=" + std::to_string(command.flags.positionalWords.size());
  return state;
}

// Every command of `tree` against the same command of a tree just built.
void ExpectAsDefined(FixtureTree& tree) {
  FixtureTree fresh;
  std::vector<CommandSpec*> used = tree.Commands();
  std::vector<CommandSpec*> defined = fresh.Commands();
  for (size_t index = 0; index < used.size(); ++index) {
    EXPECT_EQ(RunState(*used[index]), RunState(*defined[index])) << used[index]->Name();
  }
}

TEST(TreeBetweenRunsTest, HelpThenTheAction) {
  FixtureTree tree;
  Outcome help = RunOn(tree, {"deploy", "-h"});
  EXPECT_EQ(help.out, kDeployHelp);
  EXPECT_EQ(help.status, 0);
  ExpectAsDefined(tree);
  Outcome action = RunOn(tree, {"deploy", "x"});
  EXPECT_EQ(action.out, "deploy x as deploy\n");
  EXPECT_EQ(action.err, "");
  EXPECT_EQ(action.status, 0);
}

TEST(TreeBetweenRunsTest, AnAliasAndFlagsThenTheNameAlone) {
  FixtureTree tree;
  EXPECT_EQ(RunOn(tree, {"d", "--force", "x"}).out, "deploy x --force as d\n");
  EXPECT_EQ(tree.deploy.calledAs, "");
  EXPECT_FALSE(FlagByName(tree.deploy.flags, "force")->changed);
  EXPECT_EQ(FlagByName(tree.deploy.flags, "help"), nullptr);
  ExpectAsDefined(tree);
  EXPECT_EQ(RunOn(tree, {"deploy", "y"}).out, "deploy y as deploy\n");
  ExpectAsDefined(tree);
}

TEST(TreeBetweenRunsTest, AFailedParseLeavesNoValues) {
  FixtureTree tree;
  // The parse sets --force before it stops at the unknown flag.
  Outcome failed = RunOn(tree, {"dep", "-f", "--bogus"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.err.starts_with("Error: unknown flag: --bogus\n")) << failed.err;
  ExpectAsDefined(tree);
  EXPECT_EQ(RunOn(tree, {"dep"}).out, "deploy as dep\n");
}

TEST(TreeBetweenRunsTest, CompletionRequestsBetweenOrdinaryRuns) {
  FixtureTree tree;
  const std::string deployFlags =
      "--dry-run\tonly show\n--force\tskip checks\n-f\tskip checks\n--help\thelp for deploy\n-h\thelp for deploy\n:4\n";
  EXPECT_EQ(RunOn(tree, {"deploy", "--force", "x"}).out, "deploy x --force as deploy\n");
  // A flag given in an earlier run is no reason to leave it out now.
  EXPECT_EQ(RunOn(tree, {"__complete", "deploy", "-"}).out, deployFlags);
  ExpectAsDefined(tree);
  EXPECT_EQ(RunOn(tree, {"__complete", "deploy", "--force", "-"}).out,
            "--dry-run\tonly show\n--help\thelp for deploy\n-h\thelp for deploy\n:4\n");
  ExpectAsDefined(tree);
  EXPECT_EQ(RunOn(tree, {"deploy", "x"}).out, "deploy x as deploy\n");
  EXPECT_EQ(RunOn(tree, {"__complete", "deploy", "-"}).out, deployFlags);
}

TEST(TreeBetweenRunsTest, TheCompletionCommandsLeaveWithTheirRun) {
  FixtureTree tree;
  Outcome script = RunOn(tree, {"completion", "fish"});
  EXPECT_EQ(script.status, 0);
  EXPECT_FALSE(script.out.empty());
  ExpectAsDefined(tree);
  // Without them the root lists only its own children, and deploy still runs.
  EXPECT_EQ(RunOn(tree, {"__complete", ""}).out, "config\tConfigure things\ndeploy\tDeploy things\n:4\n");
  ExpectAsDefined(tree);
  EXPECT_EQ(RunOn(tree, {"deploy", "x"}).out, "deploy x as deploy\n");
}

}  // namespace
}  // namespace vo::cli
