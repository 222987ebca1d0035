#include "internal/cli/io.h"

#include <gtest/gtest.h>

namespace vo::cli {
namespace {

TEST(EnvironmentTest, GetMatchesWholeNamesOnly) {
  const char* entries[] = {
      "VO_ACTIVE_HELPER=wrong",  // the name is a prefix of this entry's name
      "VO_ACTIVE",               // this entry's name is a prefix of the name
      "VO_ACTIVE_HELP",          // no "=": not an entry of that name
      "VO_ACTIVE_HELP=0",
      "VO_ACTIVE_HELP=1",  // a later duplicate is not seen
      "EMPTY=",
      "=orphan",
      "LONG="
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
      nullptr,
      "AFTER_END=x",  // past the terminator
  };
  Environment env(entries);
  struct Case {
    std::string_view name;
    std::string_view expected;
  };
  const Case cases[] = {
      {"VO_ACTIVE_HELP", "0"},
      {"VO_ACTIVE", ""},
      {"EMPTY", ""},
      {"", "orphan"},
      {"LONG", std::string_view(entries[7]).substr(5)},
      {"AFTER_END", ""},
      {"MISSING", ""},
      {"VO_ACTIVE_HELP=0", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(env.Get(c.name), c.expected) << c.name;
  }
  EXPECT_EQ(Environment().Get("HOME"), "");
}

}  // namespace
}  // namespace vo::cli
