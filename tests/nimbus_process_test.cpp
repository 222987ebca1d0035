// Runs the built example program nimbus, a tree with children, value flags
// and an inherited flag, and compares the exact bytes of standard output,
// standard error and the exit status.
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace vo::testing {
namespace {

// A complete NAME=value entry, ready to go into the child's environment as it stands. It is the
// default member of Invocation::env, so a case that says nothing about its environment can still
// list instances.
const std::string kData = "NIMBUS_DATA=" + std::string(VO_SOURCE_DIR) + "/tests/nimbus/instances.tsv";

// One run and what it must produce. args leaves out the program name, which RunProgram puts in
// front itself. The defaults describe a silent success, so a case states only what differs from
// that. Designated initializers must follow the order of declaration: args, out, err, status, env.
struct Invocation {
  std::vector<std::string> args;
  std::string out = {};
  std::string err = {};
  int status = 0;
  // This is the child's whole environment, since RunProgram passes on these entries and nothing
  // from the test's own. Setting it in a case replaces the default instead of adding to it, so
  // `.env = {}` leaves NIMBUS_DATA unset and a case that needs a second variable must repeat
  // kData.
  std::vector<std::string> env = {kData};
};

// The checks are EXPECT and not ASSERT, so a wrong standard output does not hide a wrong status or
// error text, and the remaining cases of the caller's loop still run.
void ExpectRun(const Invocation& invocation) {
  std::string shown;
  // The brackets keep word boundaries and empty words visible: a request for an empty word shows
  // as "nimbus [__complete] []".
  for (const std::string& arg : invocation.args) shown += " [" + arg + "]";
  SCOPED_TRACE("nimbus" + shown);
  RunResult result = RunProgram(NIMBUS_BINARY, invocation.args, {.env = invocation.env});
  EXPECT_EQ(result.out, invocation.out);
  EXPECT_EQ(result.err, invocation.err);
  EXPECT_EQ(result.status, invocation.status);
}

// Starts with a blank line so that it can follow a command's own flags directly. Strings at
// namespace scope are initialized from top to bottom, so this must stay above the texts that
// append it.
const std::string kGlobalFlags =
    "\n"
    "Global Flags:\n"
    "  -r, --region string   the region to work in (default \"us-east-1\")\n";

// Kept apart from the description because errors print only this part, while help prints both. The
// root owns --region, so the flag stands under "Flags:" here and under "Global Flags:" for the
// commands below it. The debug command runs in ActionsSeeWhatWasParsed but is absent from this
// list, so the text also pins that it stays unlisted.
const std::string kRootUsage =
    "Usage:\n"
    "  nimbus [command]\n"
    "\n"
    "Available Commands:\n"
    "  completion  Generate the autocompletion script for the specified shell\n"
    "  config      Read and write settings\n"
    "  instance    Manage instances\n"
    "  storage     Manage storage\n"
    "  version     Print the version\n"
    "\n"
    "Flags:\n"
    "  -h, --help            help for nimbus\n"
    "  -r, --region string   the region to work in (default \"us-east-1\")\n"
    "\n"
    "Use \"nimbus [command] --help\" for more information about a command.\n";
const std::string kRootHelp = "Fictional cloud tool that exercises the command framework\n\n" + kRootUsage;

const std::string kInstanceHelp =
    "Manage instances\n"
    "\n"
    "Usage:\n"
    "  nimbus instance [command]\n"
    "\n"
    "Aliases:\n"
    "  instance, inst, vm\n"
    "\n"
    "Available Commands:\n"
    "  list        List instances\n"
    "  start       Start instances\n"
    "  stop        Stop instances\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for instance\n" +
    kGlobalFlags +
    "\n"
    "Use \"nimbus instance [command] --help\" for more information about a command.\n";

// Descriptions line up within one block of flags, three spaces after its widest entry. Here "-t,
// --tag strings" is widest with 17 characters, so "-h, --help" with 10 gets ten spaces. The global
// block is measured on its own. Only --limit shows a default, the same 10 that a plain "instance
// list" reports.
const std::string kListUsage =
    "Usage:\n"
    "  nimbus instance list [flags]\n"
    "\n"
    "Aliases:\n"
    "  list, ls\n"
    "\n"
    "Flags:\n"
    "  -a, --all           include stopped instances\n"
    "  -h, --help          help for list\n"
    "  -l, --limit int     the most instances to list (default 10)\n"
    "  -t, --tag strings   only instances with these tags\n" +
    kGlobalFlags;

// The usage of a command whose only own flag is the help flag.
std::string PlainUsage(const std::string& path, const std::string& name) {
  // The usage line needs the full path but the help flag names only the last word, hence two
  // parameters: PlainUsage("config set", "set") gives "nimbus config set [flags]" and "help for
  // set".
  return "Usage:\n  nimbus " + path + " [flags]\n\nFlags:\n  -h, --help   help for " + name + "\n" + kGlobalFlags;
}

const std::string kUploadUsage =
    "Usage:\n"
    "  nimbus storage upload [flags]\n"
    "\n"
    "Flags:\n"
    "  -b, --bucket string   the bucket to upload into\n"
    "  -h, --help            help for upload\n" +
    kGlobalFlags;

// Help comes from asking for it, but also from naming a command that only groups others, and both
// end with status 0. An unknown word below instance gives help too, whereas one directly below the
// root is an error, as "deploi" shows in the error cases. After "-r eu-west-1" the text still says
// us-east-1, because it shows the flag's default and not its current value.
TEST(NimbusProcessTest, HelpTexts) {
  const Invocation cases[] = {
      {.args = {}, .out = kRootHelp},
      {.args = {"--help"}, .out = kRootHelp},
      {.args = {"-r", "eu-west-1"}, .out = kRootHelp},
      {.args = {"instance"}, .out = kInstanceHelp},
      {.args = {"vm", "-h"}, .out = kInstanceHelp},
      {.args = {"inst", "bogus"}, .out = kInstanceHelp},
      {.args = {"instance", "ls", "--help"}, .out = "List instances\n\n" + kListUsage},
      {.args = {"st", "upload", "-h", "extra"}, .out = "Upload files\n\n" + kUploadUsage},
      {.args = {"config", "set", "--help"}, .out = "Change a setting\n\n" + PlainUsage("config set", "set")},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

// Each action echoes what it received, which makes the parsing rules visible. In "-al 3" the
// letter a is a switch and l takes the next word, giving all=true and limit=3. Repeated tags add
// up, so "-t a,b --tag=c" gives [a,b,c]. A short flag's value may be attached, with or without
// "=", and "--limit -1" takes its value despite the dash. debug gets its words unparsed, even
// --help, and after "--" the word version no longer selects a command.
TEST(NimbusProcessTest, ActionsSeeWhatWasParsed) {
  const Invocation cases[] = {
      {.args = {"instance", "list"}, .out = "region=us-east-1 all=false limit=10 tags=[]\n"},
      {.args = {"-r", "eu-west-1", "inst", "ls", "-al", "3", "-t", "a,b", "--tag=c"},
       .out = "region=eu-west-1 all=true limit=3 tags=[a,b,c]\n"},
      {.args = {"instance", "list", "--region=us-west-2", "--limit", "-1", "-tweb"},
       .out = "region=us-west-2 all=false limit=-1 tags=[web]\n"},
      {.args = {"vm", "start", "web-1", "db-1", "-reu-west-1"},
       .out = "starting web-1 in eu-west-1\nstarting db-1 in eu-west-1\n"},
      {.args = {"instance", "stop", "-r=us-west-2", "web-2"}, .out = "stopping web-2 in us-west-2\n"},
      {.args = {"storage", "upload", "a.json", "-b", "logs/", "b.yaml"},
       .out = "uploading a.json to logs/\nuploading b.yaml to logs/\n"},
      {.args = {"st", "download"}, .out = "downloading\n"},
      {.args = {"config", "set", "region", "eu-west-1"}, .out = "set region=eu-west-1\n"},
      {.args = {"config", "get", "region", "output"}, .out = "region output\n"},
      {.args = {"debug", "--help", "-r", "x"}, .out = "--help\n-r\nx\n"},
      {.args = {"version"}, .out = "nimbus 0.1.0\n"},
      {.args = {"--", "version"}, .out = kRootHelp},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

TEST(NimbusProcessTest, ErrorsShowTheUsageOfTheirCommand) {
  // The message names the flag by both spellings even though the case gives only --limit, and it
  // wraps the number parser's own text.
  const std::string badLimit =
      "invalid argument \"x\" for \"-l, --limit\" flag: ParseIntText: parsing \"x\": invalid syntax";
  // The usage shown belongs to the command the words led to: a lone --region stops at the root,
  // while "instance list -r" shows list's usage. In "-ar" the switch a is consumed first, so the
  // message quotes only the remaining "-r".
  const Invocation cases[] = {
      {.args = {"deploi"}, .err = ErrorOutput("unknown command \"deploi\" for \"nimbus\"", kRootUsage), .status = 1},
      {.args = {"help", "instance"},
       .err = ErrorOutput("unknown command \"help\" for \"nimbus\"", kRootUsage),
       .status = 1},
      {.args = {"--region"}, .err = ErrorOutput("flag needs an argument: --region", kRootUsage), .status = 1},
      {.args = {"instance", "list", "-r"},
       .err = ErrorOutput("flag needs an argument: 'r' in -r", kListUsage),
       .status = 1},
      {.args = {"instance", "list", "-ar"},
       .err = ErrorOutput("flag needs an argument: 'r' in -r", kListUsage),
       .status = 1},
      {.args = {"instance", "list", "--limit", "x"}, .err = ErrorOutput(badLimit, kListUsage), .status = 1},
      {.args = {"instance", "list", "extra"},
       .err = ErrorOutput("unknown command \"extra\" for \"nimbus instance list\"", kListUsage),
       .status = 1},
      {.args = {"instance", "start"},
       .err = ErrorOutput("requires at least 1 arg(s), only received 0", PlainUsage("instance start", "start")),
       .status = 1},
      {.args = {"instance", "stop", "a", "b"},
       .err = ErrorOutput("accepts 1 arg(s), received 2", PlainUsage("instance stop", "stop")),
       .status = 1},
      {.args = {"config", "set", "region"},
       .err = ErrorOutput("requires at least 2 arg(s), only received 1", PlainUsage("config set", "set")),
       .status = 1},
      {.args = {"storage", "upload", "--bogus"},
       .err = ErrorOutput("unknown flag: --bogus", kUploadUsage),
       .status = 1},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

// Takes the directive names already joined by ", ". The line goes to standard error, while
// standard output ends with the same directives as a number.
std::string Note(const std::string& names) { return "Completion ended with directive: " + names + "\n"; }

// The last word of a request is the one being completed, and an empty string stands for a word not
// yet begun. The closing number is a sum of bits: 4 is NoFileComp, 6 adds NoSpace (2), and 36 is
// KeepOrder (32) plus NoFileComp. Failed requests still end with status 0: the problem goes to
// standard error and the answer is ":0".
TEST(NimbusProcessTest, CompletionAnswers) {
  const std::string noFile = Note("DirectiveNoFileComp");
  // All three regions are expected even when "u" has been typed, so these candidates are not
  // narrowed to the typed prefix. "config set p", by contrast, answers only profile.
  const std::string regions = "eu-west-1\tregion\nus-east-1\tregion\nus-west-2\tregion\n:4\n";
  // The list depends on flags and words already given: with "-r eu-west-1" other instances appear,
  // and after "start web-1 db-1" only web-2 is left.
  const std::string usEast = "web-1\tweb server, running\nweb-2\tweb server, stopped\ndb-1\tdatabase\n:4\n";
  // Expected alike when NIMBUS_DATA is unset, empty or names a file that does not exist.
  // NIMBUS_ACTIVE_HELP=0 drops the hint and leaves just ":4".
  const std::string noData = "_activeHelp_ set NIMBUS_DATA to a file that lists instances\n:4\n";
  const Invocation cases[] = {
      {.args = {"__complete", ""},
       .out = "completion\tGenerate the autocompletion script for the specified shell\n"
              "config\tRead and write settings\ninstance\tManage instances\nstorage\tManage storage\n"
              "version\tPrint the version\n:4\n",
       .err = noFile},
      {.args = {"__complete", "comp"},
       .out = "completion\tGenerate the autocompletion script for the specified shell\n:4\n",
       .err = noFile},
      {.args = {"__complete", "vm", ""},
       .out = "list\tList instances\nstart\tStart instances\nstop\tStop instances\n:4\n",
       .err = noFile},
      {.args = {"__complete", "-r", "eu-west-1", "instance", "s"},
       .out = "start\tStart instances\nstop\tStop instances\n:4\n",
       .err = noFile},
      {.args = {"__complete", "instance", "list", "-"},
       .out = "--region\tthe region to work in\n-r\tthe region to work in\n"
              "--all\tinclude stopped instances\n-a\tinclude stopped instances\n--help\thelp for list\n"
              "-h\thelp for list\n--limit\tthe most instances to list\n-l\tthe most instances to list\n"
              "--tag\tonly instances with these tags\n-t\tonly instances with these tags\n:4\n",
       .err = noFile},
      {.args = {"__complete", "instance", "list", "-r", "x", "--a"},
       .out = "--all\tinclude stopped instances\n:4\n",
       .err = noFile},
      {.args = {"__complete", "--region", ""}, .out = regions, .err = noFile},
      {.args = {"__complete", "instance", "list", "--region="}, .out = regions, .err = noFile},
      {.args = {"__complete", "instance", "list", "-r", "u"}, .out = regions, .err = noFile},
      {.args = {"__complete", "instance", "list", "-r="}, .out = regions, .err = noFile},
      {.args = {"__complete", "instance", "list", "--tag", ""}, .out = "dev\nprod\nweb\n:4\n", .err = noFile},
      {.args = {"__complete", "instance", "list", "-t=d"}, .out = "dev\nprod\nweb\n:4\n", .err = noFile},
      {.args = {"__complete", "instance", "list", "--limit", ""}, .out = ":0\n", .err = Note("DirectiveDefault")},
      {.args = {"__complete", "instance", "list", "--", "-"}, .out = ":0\n", .err = Note("DirectiveDefault")},
      {.args = {"__complete", "instance", "start", ""}, .out = usEast, .err = noFile},
      {.args = {"__complete", "-r", "eu-west-1", "instance", "start", ""},
       .out = "eu-web-1\tweb server in Europe\n:4\n",
       .err = noFile},
      {.args = {"__complete", "instance", "start", "web-1", "db-1", ""},
       .out = "web-2\tweb server, stopped\n:4\n",
       .err = noFile},
      {.args = {"__complete", "instance", "stop", ""}, .out = usEast, .err = noFile},
      {.args = {"__complete", "instance", "start", ""}, .out = noData, .err = noFile, .env = {}},
      {.args = {"__complete", "instance", "start", ""}, .out = noData, .err = noFile, .env = {"NIMBUS_DATA="}},
      {.args = {"__complete", "instance", "start", ""},
       .out = noData,
       .err = noFile,
       .env = {"NIMBUS_DATA=/nonexistent/instances.tsv"}},
      {.args = {"__complete", "instance", "start", ""}, .out = ":4\n", .err = noFile, .env = {"NIMBUS_ACTIVE_HELP=0"}},
      {.args = {"__completeNoDesc", "instance", "start", ""}, .out = "web-1\nweb-2\ndb-1\n:4\n", .err = noFile},
      {.args = {"__complete", "instance", "start", ""},
       .out = "web-1\nweb-2\ndb-1\n:4\n",
       .err = noFile,
       .env = {kData, "NIMBUS_COMPLETION_DESCRIPTIONS=false"}},
      {.args = {"__complete", "storage", "upload", ""},
       .out = "json\nyaml\n:8\n",
       .err = Note("DirectiveFilterFileExt")},
      {.args = {"__complete", "storage", "upload", "--bucket", ""},
       .out = "backups/\nlogs/\nmedia/\n:6\n",
       .err = Note("DirectiveNoSpace, DirectiveNoFileComp")},
      {.args = {"__complete", "st", "download", ""}, .out = ":16\n", .err = Note("DirectiveFilterDirs")},
      {.args = {"__complete", "config", "set", ""}, .out = "output\nprofile\nregion\n:4\n", .err = noFile},
      {.args = {"__complete", "config", "set", "p"}, .out = "profile\n:4\n", .err = noFile},
      {.args = {"__complete", "config", "set", "region", ""}, .out = ":4\n", .err = noFile},
      {.args = {"__complete", "config", "get", ""},
       .out = "region\nprofile\noutput\n:36\n",
       .err = Note("DirectiveNoFileComp, DirectiveKeepOrder")},
      {.args = {"__complete", "deploi", ""},
       .out = ":0\n",
       .err = "[Debug] [Error] unable to find a command for arguments: [deploi]\n" + Note("DirectiveDefault")},
      {.args = {"__complete", "instance", "list", "--limit=x", ""},
       .out = ":0\n",
       .err = "[Debug] [Error] Error while parsing flags from args [--limit=x]: invalid argument \"x\" for \"-l, "
              "--limit\" flag: ParseIntText: parsing \"x\": invalid syntax\n" +
              Note("DirectiveDefault")},
  };
  for (const Invocation& invocation : cases) ExpectRun(invocation);
}

}  // namespace
}  // namespace vo::testing
