// The programs' own trees, as their tree functions build them: free of
// definition mistakes, and the same after every run in one process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "examples/nimbus/tree.h"
#include "internal/cmd/root/root.h"
#include "tests/test_support.h"

namespace vo::testing {
namespace {

TEST(TreesTest, HaveNoDefinitionMistakes) {
  EXPECT_EQ(cli::DefinitionProblems(root::Tree()), std::vector<std::string>{});
  EXPECT_EQ(cli::DefinitionProblems(nimbus::Tree()), std::vector<std::string>{});
}

// Values, help flags and run-attached commands of one run never reach the next.
TEST(TreesTest, RunsInOneProcessDoNotSeeEachOther) {
  const RunResult voHelp = RunInProcess(root::Tree(), {});
  cli::CommandSpec& tree = nimbus::Tree();
  const std::vector<std::string> parsed = {"-r", "eu-west-1", "instance", "list", "-a", "-l", "3", "-t", "a,b"};
  EXPECT_EQ(RunInProcess(tree, parsed).out, "region=eu-west-1 all=true limit=3 tags=[a,b]\n");
  EXPECT_EQ(RunInProcess(tree, parsed).out, "region=eu-west-1 all=true limit=3 tags=[a,b]\n");
  EXPECT_EQ(RunInProcess(tree, {"instance", "list"}).out, "region=us-east-1 all=false limit=10 tags=[]\n");

  const std::string help = RunInProcess(tree, {"instance", "list", "--help"}).out;
  for (int run = 0; run < 2; ++run) {
    RunInProcess(tree, {"__complete", "instance", "list", "-a", "-"});
    RunInProcess(tree, {"completion", "bash", "-h"});
    EXPECT_EQ(RunInProcess(tree, {"instance", "list", "--help"}).out, help);
  }
  // Another tree in the same process is untouched by all of it.
  EXPECT_EQ(RunInProcess(root::Tree(), {}).out, voHelp.out);
}

// A completer reads the run's environment, not the process's: this process
// has no NIMBUS_DATA, and a run that is given one sees it.
TEST(TreesTest, CompletersReadTheRunsEnvironment) {
  ASSERT_EQ(std::getenv("NIMBUS_DATA"), nullptr);
  const std::string data = "NIMBUS_DATA=" + std::string(VO_SOURCE_DIR) + "/tests/nimbus/instances.tsv";
  EXPECT_EQ(RunInProcess(nimbus::Tree(), {"__complete", "-r", "eu-west-1", "vm", "stop", ""}, {data}).out,
            "eu-web-1\tweb server in Europe\n:4\n");
  EXPECT_EQ(RunInProcess(nimbus::Tree(), {"__complete", "vm", "stop", ""}).out,
            "_activeHelp_ set NIMBUS_DATA to a file that lists instances\n:4\n");
}

}  // namespace
}  // namespace vo::testing
