// vk's own command line: the exit codes scripts rely on, usage errors that
// name what is wrong and point at the subcommand's help, and failures told
// without the internals of the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/named_by_why.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/vk_program.h"

namespace vk::cli::testing {
namespace {

namespace fs = std::filesystem;
using vk::testing::RunVk;
using vk::testing::TemporaryFolder;
using vk::testing::VkRun;
using vk::testing::WriteFile;

// Runs the vk program once per UsageCase and checks its exit code and the whole of its standard
// error. Usage mistakes exit 64 and point at the help of the command that was reached, while
// failures at run time exit 1 with a plain message. Each run gets a fresh temporary folder holding
// a file in.reg and an empty subfolder. Every TEMP in the arguments, the expected text and the
// VELMOR_KIT_PREFIX setting becomes that folder's path. A separate test checks that --version and
// --help write to standard output.
struct UsageCase {
  const char* why;
  std::vector<std::string> arguments;  // "TEMP" begins a path in the test's folder
  int exitCode;
  std::string err;  // the whole of stderr; TEMP stands for the test's folder
};

class VkUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(VkUsageTest, ExitsWithItsCodeAndSaysWhy) {
  const UsageCase& test = GetParam();
  TemporaryFolder temp;
  // in.reg is a regular file, so a prefix beneath it cannot be created; this gives the Not a
  // directory failure of the last case. The subfolder is the directory handed over where a file is
  // required.
  WriteFile(temp / "in.reg", "REGEDIT4\r\n");
  fs::create_directories(temp / "folder");
  auto place = [&](std::string text) {
    // Each TEMP, four characters long, is replaced by the folder's path, so TEMP/folder becomes
    // that path followed by /folder.
    for (std::size_t at = text.find("TEMP"); at != std::string::npos; at = text.find("TEMP")) {
      text.replace(at, 4, temp.Path().string());
    }
    return text;
  };
  std::vector<std::string> arguments;
  for (const std::string& argument : test.arguments) arguments.push_back(place(argument));
  // Every run gets a prefix inside the test's folder. The last case gives --prefix on the command
  // line, and its error names that path instead.
  const VkRun run = RunVk(arguments, {.environment = {{"VELMOR_KIT_PREFIX", place("TEMP/prefix")}}});
  EXPECT_EQ(run.exitCode, test.exitCode);
  EXPECT_EQ(run.err, place(test.err));
}

// Unknown or missing subcommands, unknown options, a wrong argument count or a bad value exit 64
// and name the help of the deepest command reached. A path that is not a regular file, or a prefix
// that cannot be made, exits 1 with no help pointer.
INSTANTIATE_TEST_SUITE_P(
    Cases, VkUsageTest,
    ::testing::Values(
        UsageCase{"no subcommand", {}, 64,
                  "vk: vk needs a subcommand: media, progman, reg, ini, archive, installed, "
                  "uninstall or install (see vk --help)\n"},
        UsageCase{"an unknown subcommand is named", {"bogus"}, 64,
                  "vk: unknown subcommand \"bogus\" (see vk --help)\n"},
        UsageCase{"an unknown subcommand of a group", {"archive", "bogus"}, 64,
                  "vk: unknown subcommand \"bogus\" of vk archive (see vk archive --help)\n"},
        UsageCase{"a group without its subcommand", {"reg"}, 64,
                  "vk: vk reg needs a subcommand: import, export or query (see vk reg --help)\n"},
        UsageCase{"an unknown option", {"--bogus"}, 64, "vk: unknown option --bogus (see vk --help)\n"},
        UsageCase{"an unknown option of a subcommand", {"reg", "query", "HKCU", "--bogus"}, 64,
                  "vk: unknown option --bogus (see vk reg query --help)\n"},
        UsageCase{"an argument too many", {"archive", "list", "a", "b"}, 64,
                  "vk: unexpected argument b (see vk archive list --help)\n"},
        UsageCase{"a missing argument", {"archive", "extract"}, 64,
                  "vk: archive is required (see vk archive extract --help)\n"},
        UsageCase{"a bad value", {"archive", "create", "a.arc", "x", "--method", "zip"}, 64,
                  "vk: --method: zip not in {lzh,rle,none} (see vk archive create --help)\n"},
        UsageCase{"a subcommand's own usage error", {"progman"}, 64,
                  "vk: nothing to send: give commands, --file FILE or --list (see vk progman "
                  "--help)\n"},
        UsageCase{"the version", {"--version"}, 0, ""},
        UsageCase{"a folder given as a file", {"reg", "import", "TEMP/folder"}, 1,
                  "vk: not a regular file: TEMP/folder\n"},
        UsageCase{"a folder given as the command file", {"progman", "--file", "TEMP/folder"}, 1,
                  "vk: not a regular file: TEMP/folder\n"},
        UsageCase{"a prefix inside a file",
                  {"reg", "import", "--prefix", "TEMP/in.reg/prefix", "TEMP/in.reg"}, 1,
                  "vk: cannot prepare the machine in TEMP/in.reg/prefix: cannot create "
                  "TEMP/in.reg/prefix/drive_c: Not a directory\n"}),
    vk::testing::NamedByWhy());

TEST(VkUsage, VersionAndHelpGoToStandardOutput) {
  const VkRun version = RunVk({"--version"});
  // rfind from position 0 only matches at the start, so the output must begin with the program's
  // name.
  EXPECT_EQ(version.out.rfind("vk (velmor-kit) ", 0), 0u) << version.out;
  const VkRun help = RunVk({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The help text must carry the exit code table, with codes 0 and 64 laid out as shown.
  EXPECT_NE(help.out.find("Exit codes:\n  0   done\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("  64  usage error"), std::string::npos) << help.out;
  const VkRun subcommandHelp = RunVk({"archive", "extract", "--help"});
  EXPECT_EQ(subcommandHelp.exitCode, 0);
  // Help given after a subcommand is that subcommand's own, so it lists its options such as
  // --unsafe-paths.
  EXPECT_NE(subcommandHelp.out.find("--unsafe-paths"), std::string::npos) << subcommandHelp.out;
}

}  // namespace
}  // namespace vk::cli::testing
