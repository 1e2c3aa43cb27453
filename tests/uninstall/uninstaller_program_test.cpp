// uninst-vk as users and the installer start it: its command line, the
// real program on a test machine, and what it does without a display.

#include <gtest/gtest.h>

#include "tests/support/vk_program.h"
#include "tests/support/product_machine.h"
#include "uninstall/uninstaller_program.h"

namespace vk::testing {
namespace {

// One argument list and the parse result it must give; error is compared first, and the other
// fields only when no error is expected.
struct CommandLineCase {
  std::vector<std::string> arguments;
  std::string logArgument;
  bool silent;
  bool help;
  std::string error;
};

TEST(UninstallerCommandLineTest, TakesTheLogAndSilentAsTheInstallerGivesThem) {
  const CommandLineCase cases[] = {
      {{"C:\\App\\setup\\uninst.log"}, "C:\\App\\setup\\uninst.log", false, false, ""},
      {{"C:\\App\\setup\\uninst.log", "/silent"}, "C:\\App\\setup\\uninst.log", true, false, ""},
      {{"C:\\App\\setup\\uninst.log", "/SILENT"}, "C:\\App\\setup\\uninst.log", true, false, ""},
      // An unquoted path with blanks arrives in pieces.
      {{"C:\\Program", "Files\\App\\setup\\uninst.log", "/silent"},
       "C:\\Program Files\\App\\setup\\uninst.log", true, false, ""},
      {{"--help"}, "", false, true, ""},
      {{"/?"}, "", false, true, ""},
      {{}, "", false, false, "no uninstall log given"},
      {{"/silent"}, "", true, false, "no uninstall log given"},
      {{"/silent", "C:\\a.log"}, "", false, false, "unknown option /silent (the log comes first, then /silent)"},
      {{"--prefix", "C:\\a.log"}, "", false, false, "unknown option --prefix (the log comes first, then /silent)"},
  };
  for (const CommandLineCase& expected : cases) {
    const auto line = uninstall::ParseUninstallCommandLine(expected.arguments);
    const std::string what = ::testing::PrintToString(expected.arguments);
    EXPECT_EQ(line.error, expected.error) << what;
    // Cases with an error skip the rest, so {"/silent"} passes although its silent field is never
    // compared.
    if (!expected.error.empty()) continue;
    EXPECT_EQ(line.logArgument, expected.logArgument) << what;
    EXPECT_EQ(line.silent, expected.silent) << what;
    EXPECT_EQ(line.help, expected.help) << what;
  }
}

class UninstallerProgramTest : public ::testing::Test, public ProductMachine {
 protected:
  // The program on this machine, never the user's: its prefix and desktop.
  VkRun RunUninstaller(const std::vector<std::string>& arguments, std::string display = "") {
    // The environment points the program at this machine's prefix and data and config folders, so
    // it never reads or writes the host user's own.
    VkRunOptions options;
    options.environment = {{"VELMOR_KIT_PREFIX", machine_.Machine().Prefix().string()},
                           {"XDG_DATA_HOME", machine_.Machine().XdgDataHome().string()},
                           {"XDG_CONFIG_HOME", machine_.Machine().XdgConfigHome().string()},
                           {"DISPLAY", display}};
    // DISPLAY defaults to empty, so every test runs without a display unless it passes /silent or
    // expects the refusal.
    return RunProgram(UninstallerProgram(), arguments, options);
  }
};

TEST_F(UninstallerProgramTest, HelpAndWrongCommandLines) {
  const VkRun help = RunUninstaller({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Usage must open stdout and the exit code list must appear in it; 0 is the only code this test
  // checks.
  EXPECT_EQ(help.out.find("Usage: uninst-vk LOG [/silent]"), 0u);
  EXPECT_NE(help.out.find("Exit codes: 0 everything removed"), std::string::npos);

  const VkRun none = RunUninstaller({});
  // A command-line error gives code 3 and a single line on stderr pointing to --help.
  EXPECT_EQ(none.exitCode, 3);
  EXPECT_EQ(none.err, "uninst-vk: no uninstall log given (see uninst-vk --help)\n");
}

// As the installer starts it after an abort, and with the log's path in
// pieces, as an unquoted path with blanks reaches it.
TEST_F(UninstallerProgramTest, RemovesSilentlyWhateverThePathsBlanks) {
  const MachineSnapshot before = Snapshot();
  HandInstallation hand(Context(), "C:\\Program Files\\Sample Viewer");
  InstallProduct(hand);

  // The unquoted path arrives as three arguments, and the program must join them with blanks to
  // find the log under Program Files.
  const VkRun run = RunUninstaller({"C:\\Program", "Files\\Sample", "Viewer\\setup\\uninst.log", "/silent"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(SameMachine(before, Snapshot()));
}

TEST_F(UninstallerProgramTest, TakesTheLogsHostPathToo) {
  const MachineSnapshot before = Snapshot();
  InstallProduct();
  // ToHost turns the machine path of the log into a path on the host, which the program must
  // accept as well as the machine path.
  const auto host = machine_.Machine().ToHost(kLog);

  const VkRun run = RunUninstaller({host->string(), "/silent"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(SameMachine(before, Snapshot()));
}

TEST_F(UninstallerProgramTest, WithoutADisplayAsksForSilentAndTouchesNothing) {
  InstallProduct();
  const MachineSnapshot installed = Snapshot();

  // An empty display without /silent must end with code 4 before anything is touched; the snapshot
  // proves nothing changed.
  const VkRun run = RunUninstaller({kLog}, "");

  EXPECT_EQ(run.exitCode, 4);
  EXPECT_NE(run.err.find("nothing was removed (add /silent to uninstall without windows)"), std::string::npos)
      << run.err;
  EXPECT_TRUE(SameMachine(installed, Snapshot()));
}

TEST_F(UninstallerProgramTest, ReportsWhatStayedOnItsErrorStream) {
  InstallProduct();
  WriteMachineFile("C:\\Applications\\Viewer\\notes.txt", "changed");

  const VkRun run = RunUninstaller({kLog, "/silent"});

  EXPECT_EQ(run.exitCode, 1);
  // Each item left appears once on stderr with the uninst-vk prefix and its reason, and nothing
  // else is printed.
  EXPECT_EQ(run.err,
            "uninst-vk: left: C:\\Applications\\Viewer\\notes.txt: changed since the installation, "
            "left as it is\n");
}

TEST_F(UninstallerProgramTest, RefusesAMachineThatIsNotThere) {
  VkRunOptions options;
  // Only the prefix is set, to a folder that does not exist; the program must stop with code 2 and
  // must not create it.
  options.environment = {{"VELMOR_KIT_PREFIX", (machine_.Root() / "nowhere").string()}};

  const VkRun run = RunProgram(UninstallerProgram(), {kLog, "/silent"}, options);

  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(machine_.Root() / "nowhere"));
}

}  // namespace
}  // namespace vk::testing
