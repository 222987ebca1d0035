// Flags that take a value, and flags inherited from the commands above.
#include <gtest/gtest.h>

#include <array>

#include "internal/cli/flags.h"
#include "internal/cli/help.h"
#include "internal/cli/lookup.h"
#include "tests/fixture_tree.h"

namespace vo::cli {
namespace {

// A table of one kind of each flag, made afresh for every case.
struct ValueFlags {
  TextFlag region{"region", "r", "us-east-1", "the region"};
  IntFlag count{"count", "c", 10, "how many"};
  TextListFlag tag{"tag", "t", "tags"};
  BoolFlag force{"force", "f", false, "skip checks"};
  // The table is built from this array, so the array has to stay declared before it. Both refer to
  // flags inside this same object, which therefore must not be copied or moved.
  std::array<FlagSpec*, 4> defined{&region.spec, &count.spec, &tag.spec, &force.spec};
  FlagTable table{.defined = defined};
  // The body runs before any member is destroyed, so the table and the flags it points to are
  // still alive while they are reset.
  ~ValueFlags() { ResetFlags(table); }
};

// A case names only what differs from an untouched ValueFlags, so the defaults here must stay
// equal to the ones there. An empty error means that parsing succeeds.
struct ValueCase {
  Words words;
  std::string error = {};
  std::string_view region = "us-east-1";
  std::int64_t count = 10;
  Words tags = {};
  bool force = false;
  Words positional = {};
};

// In "-fc3" the bool "f" takes nothing, so the scan goes on to "c", which takes the rest, "3". For
// lists, an empty value adds no item, but "a,,b" keeps the empty one in the middle.
TEST(ValueFlagsTest, EveryFormSetsTheValueOrFailsWithItsMessage) {
  // Shared by "--count x" and "-cx": the message names the flag in both its forms, whichever was
  // typed.
  const std::string bad =
      "invalid argument \"x\" for \"-c, --count\" flag: ParseIntText: parsing \"x\": invalid syntax";
  const ValueCase cases[] = {
      {.words = {}},
      {.words = {"--region", "eu-west-1"}, .region = "eu-west-1"},
      {.words = {"--region=eu-west-1"}, .region = "eu-west-1"},
      {.words = {"--region="}, .region = ""},
      {.words = {"-r", "eu-west-1"}, .region = "eu-west-1"},
      {.words = {"-reu-west-1"}, .region = "eu-west-1"},
      {.words = {"-r=eu-west-1"}, .region = "eu-west-1"},
      {.words = {"-r="}, .region = ""},
      {.words = {"-fr", "eu-west-1", "x"}, .region = "eu-west-1", .force = true, .positional = {"x"}},
      {.words = {"-fc3"}, .count = 3, .force = true},
      // A value flag takes the next word whatever it looks like.
      {.words = {"--region", "--force"}, .region = "--force"},
      {.words = {"-r", "--"}, .region = "--"},
      {.words = {"--region", "a", "--region", "b"}, .region = "b"},
      {.words = {"--count", "-5"}, .count = -5},
      {.words = {"-c", "9223372036854775807"}, .count = 9223372036854775807},
      {.words = {"-t", "a,b", "--tag=c", "-t", "", "-td"}, .tags = {"a", "b", "c", "d"}},
      {.words = {"--tag", "a,,b"}, .tags = {"a", "", "b"}},
      {.words = {"--region"}, .error = "flag needs an argument: --region"},
      {.words = {"-r"}, .error = "flag needs an argument: 'r' in -r"},
      {.words = {"-fr"}, .error = "flag needs an argument: 'r' in -r", .force = true},
      {.words = {"x", "--count"}, .error = "flag needs an argument: --count", .positional = {"x"}},
      {.words = {"--count", "x"}, .error = bad},
      {.words = {"-cx"}, .error = bad},
      {.words = {"--count="},
       .error = "invalid argument \"\" for \"-c, --count\" flag: ParseIntText: parsing \"\": invalid syntax"},
      {.words = {"-c", "1.5"},
       .error = "invalid argument \"1.5\" for \"-c, --count\" flag: ParseIntText: parsing \"1.5\": invalid syntax"},
      {.words = {"-c", "9223372036854775808"},
       .error = "invalid argument \"9223372036854775808\" for \"-c, --count\" flag: ParseIntText: parsing "
                "\"9223372036854775808\": value out of range"},
  };
  for (const ValueCase& c : cases) {
    std::string shown;
    // Brackets keep empty words and word boundaries visible in the trace.
    for (std::string_view word : c.words) shown += " [" + std::string(word) + "]";
    SCOPED_TRACE(shown);
    // Made inside the loop, so no value, list item or positional word carries over to the next
    // case.
    ValueFlags flags;
    MaybeError error = ParseFlagWords(flags.table, c.words);
    EXPECT_EQ(error ? error->message : "", c.error);
    // The values are compared after a failed parse too. "-fr" without a value fails at "r" but has
    // already set force, and "--count x" leaves count at 10.
    EXPECT_EQ(flags.region.Value(), c.region);
    EXPECT_EQ(flags.count.Value(), c.count);
    EXPECT_EQ(Words(flags.tag.Value().begin(), flags.tag.Value().end()), c.tags);
    EXPECT_EQ(flags.force.Value(), c.force);
    // Words collected before an error stay: {"x", "--count"} fails, yet "x" is positional.
    EXPECT_EQ(flags.table.positionalWords.Get(), c.positional);
  }
}

TEST(ValueFlagsTest, ResetPutsEveryDefaultBack) {
  ValueFlags flags;
  // A MaybeError tests true when it holds an error, so ASSERT_FALSE means that the words parsed.
  // They touch all four flags and add one positional word, so each check below has something to
  // undo.
  ASSERT_FALSE(ParseFlagWords(flags.table, {"-r", "a", "-c", "3", "-t", "x,y", "-f", "p"}));
  ResetFlags(flags.table);
  EXPECT_EQ(flags.region.Value(), "us-east-1");
  EXPECT_EQ(flags.count.Value(), 10);
  EXPECT_TRUE(flags.tag.Value().empty());
  EXPECT_FALSE(flags.force.Value());
  for (FlagSpec* flag : flags.defined) EXPECT_FALSE(flag->changed) << flag->name;
  EXPECT_TRUE(flags.table.positionalWords.empty());
}

// "--region" and "-r" take "x" and "y", while the bool "-f" takes nothing, so "c" after it is
// still a command word.
TEST(ValueFlagsTest, LookupSkipsTheValueOfAValueFlag) {
  ValueFlags flags;
  EXPECT_EQ(CommandWords({"--region", "x", "a", "-r", "y", "b", "-f", "c"}, flags.table), (Words{"a", "b", "c"}));
  // The first "list" is the value of "-r", so the second is the one removed.
  Words words = {"-r", "list", "list"};
  RemoveCommandWord(words, flags.table, "list");
  EXPECT_EQ(words, (Words{"-r", "list"}));
}

TEST(ValueFlagsTest, HelpShowsTypeWordsAndDefaultsInAlignedColumns) {
  ValueFlags flags;
  // With no shorthand the row is indented to keep the long names in line, and an empty default
  // leaves out the "(default ...)" part.
  TextFlag bucket{"bucket", "", "", "no default shown"};
  constexpr std::string_view kZones[] = {"a", "b"};
  TextListFlag zones{"zones", "", "zones", {}, kZones};
  // The order here differs from the expected text on purpose of the check: rows come out sorted by
  // name.
  std::array<FlagSpec*, 6> defined{&flags.region.spec, &flags.count.spec, &flags.tag.spec,
                                   &flags.force.spec,  &bucket.spec,      &zones.spec};
  EXPECT_EQ(RenderFlagList(FlagTable{.defined = defined}),
            "      --bucket string   no default shown\n"
            "  -c, --count int       how many (default 10)\n"
            "  -f, --force           skip checks\n"
            "  -r, --region string   the region (default \"us-east-1\")\n"
            "  -t, --tag strings     tags\n"
            "      --zones strings   zones (default [a,b])\n");
}

TEST(ValueFlagsTest, AListsFirstOccurrenceReplacesItsDefault) {
  static constexpr std::string_view kZones[] = {"a", "b"};
  // constinit demands a constant initializer, and the address of kZones is one only because that
  // array is static as well. Being static, the flag also outlives the test, so the reset below
  // leaves it at its default.
  static constinit TextListFlag zones{"zones", "z", "zones", {}, kZones};
  std::array<FlagSpec*, 1> defined{&zones.spec};
  FlagTable table{.defined = defined};
  auto items = [&] { return Words(zones.Value().begin(), zones.Value().end()); };
  EXPECT_EQ(items(), (Words{"a", "b"}));
  // "c" replaces the default a,b, and the second occurrence appends to it, giving c,d,e and not
  // a,b,c,d,e.
  ASSERT_FALSE(ParseFlagWords(table, {"-z", "c", "--zones=d,e"}));
  EXPECT_EQ(items(), (Words{"c", "d", "e"}));
  ResetFlags(table);
  EXPECT_EQ(items(), (Words{"a", "b"}));
}

// A root with a persistent flag, a child that shadows it in part, and a
// grandchild that inherits from both.
struct InheritingTree {
  TextFlag region{"region", "r", "us-east-1", "the region", {.persistent = true}};
  BoolFlag verbose{"verbose", "v", false, "say more", {.persistent = true}};
  // Not persistent, so the commands below must not see it.
  BoolFlag local{"local", "l", false, "only here"};
  // Shares its name with the root's flag but not its shorthand, so below the child "--verbose"
  // means this one while "-v" still reaches the root's.
  BoolFlag childVerbose{"verbose", "V", false, "the child's own", {.persistent = true}};
  BoolFlag all{"all", "a", false, "everything"};
  // From here on each member uses ones declared above it: flags, then the arrays of them, then the
  // commands from the leaf up to the root. Reordering them would read members before they are
  // initialized.
  std::array<FlagSpec*, 3> rootFlags{&region.spec, &verbose.spec, &local.spec};
  std::array<FlagSpec*, 1> childFlags{&childVerbose.spec};
  std::array<FlagSpec*, 1> leafFlags{&all.spec};
  CommandSpec leaf{.use = "leaf", .shortText = "Leaf", .action = testing::Succeed, .flags = {.defined = leafFlags}};
  std::array<CommandSpec*, 1> childCommands{&leaf};
  CommandSpec child{
      .use = "child", .shortText = "Child", .flags = {.defined = childFlags}, .subcommands = childCommands};
  std::array<CommandSpec*, 1> rootCommands{&child};
  CommandSpec root{.use = "app", .flags = {.defined = rootFlags}, .subcommands = rootCommands};
  // Runs once every member exists; the tests look up inherited flags only on a linked tree.
  InheritingTree() { LinkTree(root); }
  ~InheritingTree() { ResetRunState(root); }
};

TEST(InheritedFlagsTest, ApplyBelowTheirCommandAndShowUnderTheirOwnHeading) {
  InheritingTree tree;
  EXPECT_EQ(FlagByShorthand(tree.leaf.flags, 'r'), &tree.region.spec);
  // The name finds the nearest definition, the child's, while the next line shows that the root's
  // flag keeps its unshadowed shorthand.
  EXPECT_EQ(FlagByName(tree.leaf.flags, "verbose"), &tree.childVerbose.spec);
  EXPECT_EQ(FlagByShorthand(tree.leaf.flags, 'v'), &tree.verbose.spec);
  EXPECT_EQ(FlagByName(tree.leaf.flags, "local"), nullptr);
  ASSERT_FALSE(ParseFlagWords(tree.leaf.flags, {"-r", "eu", "-a", "x"}));
  // Parsing through the leaf's table sets the root's own flag object.
  EXPECT_EQ(tree.region.Value(), "eu");

  // Has to come before rendering, as the expected text includes the "-h, --help" row.
  AddHelpToFlags(tree.leaf);
  // The root's verbose is missing under "Global Flags" because the child's flag hides its name,
  // even though "-v" still finds it.
  EXPECT_EQ(RenderUsage(tree.leaf),
            "Usage:\n"
            "  app child leaf [flags]\n"
            "\n"
            "Flags:\n"
            "  -a, --all    everything\n"
            "  -h, --help   help for leaf\n"
            "\n"
            "Global Flags:\n"
            "  -r, --region string   the region (default \"us-east-1\")\n"
            "  -V, --verbose         the child's own\n");
  // Reusing a name on a lower command is shadowing and does not count as a repeat.
  EXPECT_TRUE(DefinitionProblems(tree.root).empty());
}

TEST(DefinitionProblemsTest, NamesEveryRepeatAndLongShorthand) {
  BoolFlag one{"same", "s", false, ""};
  BoolFlag two{"same", "t", false, ""};
  BoolFlag three{"other", "s", false, ""};
  BoolFlag wide{"wide", "ww", false, ""};
  std::array<FlagSpec*, 4> flags{&one.spec, &two.spec, &three.spec, &wide.spec};
  // The alias of "c" equals the name of the second child, so names and aliases are checked against
  // each other.
  constexpr std::string_view kAliases[] = {"b"};
  CommandSpec a{.use = "a", .action = testing::Succeed};
  CommandSpec b{.use = "b", .action = testing::Succeed};
  CommandSpec aliased{.use = "c", .aliases = kAliases, .action = testing::Succeed};
  std::array<CommandSpec*, 3> children{&a, &b, &aliased};
  CommandSpec root{.use = "app", .flags = {.defined = flags}, .subcommands = children};
  LinkTree(root);
  // The comparison depends on order: children first, then long shorthands, repeated names and
  // repeated shorthands. Each clash is listed once.
  EXPECT_EQ(DefinitionProblems(root), (std::vector<std::string>{
                                          "app: two children named \"b\"",
                                          "app: the shorthand of --wide is longer than one byte",
                                          "app: two flags named \"same\"",
                                          "app: two flags with the shorthand \"s\"",
                                      }));
}

}  // namespace
}  // namespace vo::cli
