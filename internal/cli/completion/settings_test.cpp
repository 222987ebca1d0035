#include "internal/cli/completion/settings.h"

#include <gtest/gtest.h>

namespace vo::cli::completion {
namespace {

TEST(EnvVarNameTest, UpperCasesAndReplacesAllButLettersDigitsAndUnderscore) {
  struct Case {
    std::string_view program;
    std::string_view suffix;
    std::string_view name;
  };
  const Case cases[] = {
      {.program = "vo", .suffix = "ACTIVE_HELP", .name = "VO_ACTIVE_HELP"},
      {.program = "my-tool", .suffix = "ACTIVE_HELP", .name = "MY_TOOL_ACTIVE_HELP"},
      // Both ends of the lower-case alphabet, in the name and in the suffix.
      {.program = "az", .suffix = "zebra_a", .name = "AZ_ZEBRA_A"},
      // The bytes just outside the letters and the digits.
      {.program = "`{@[", .suffix = "/09:", .name = "______09_"},
      // One "_" for each character of several bytes.
      {.program = "t\xc3\xa9.v2", .suffix = "x\xe2\x9c\x93", .name = "T__V2_X_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(EnvVarName(c.program, c.suffix), c.name);
  }
}

}  // namespace
}  // namespace vo::cli::completion
