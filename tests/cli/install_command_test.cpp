// vk install run as people run it: the demo medium installed with its log
// and the overall progress, a bad answers file refused in one line with
// nothing made, and the help that documents the answers and exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/temporary_folder.h"
#include "tests/support/vk_program.h"

namespace vk::cli::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vk::testing::ReadFile;
using vk::testing::RunVk;
using vk::testing::TemporaryFolder;
using vk::testing::VkRun;
using vk::testing::WriteFile;

// Each test starts with the demo product built into a fresh medium by vk media build; a failed
// build is reported with its stderr, and the test goes on.
class InstallCommandTest : public ::testing::Test {
 protected:
  InstallCommandTest() {
    const fs::path demo = fs::path(VK_SOURCE_DIR) / "demo";
    const VkRun build = RunVk({"media", "build", (demo / "product").string(), "--description",
                               (demo / "template" / "setup.inf").string(), "-o", Medium().string()});
    EXPECT_EQ(build.exitCode, 0) << build.err;
  }
  fs::path Medium() const { return temp / "medium"; }
  fs::path Prefix() const { return temp / "prefix"; }
  // Runs vk with its XDG data and config folders inside the test's folder and with DISPLAY empty,
  // so anything written for the desktop stays in the test's folder.
  VkRun Vk(std::vector<std::string> arguments) {
    return RunVk(arguments, {.environment = {{"XDG_DATA_HOME", (temp / "data").string()},
                                            {"XDG_CONFIG_HOME", (temp / "config").string()},
                                            {"DISPLAY", ""}}});
  }
  TemporaryFolder temp;
};

TEST_F(InstallCommandTest, InstallsTheDemoAndLogsEveryStep) {
  // An install that names its log file and the program group.
  const VkRun run = Vk({"install", Medium().string(), "--prefix", Prefix().string(), "--log",
                        (temp / "install.log").string(), "--group", "Viewer Tools"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // stdout is one line giving the product and its Windows target, whose files appear under drive_c
  // in the prefix.
  EXPECT_EQ(run.out, "installed Sample Viewer into C:\\Applications\\Viewer\n");
  EXPECT_TRUE(fs::exists(Prefix() / "drive_c" / "Applications" / "Viewer" / "bin" / "viewer.exe"));
  const std::string log = ReadFile(temp / "install.log");
  EXPECT_THAT(log, HasSubstr("Program group: Viewer Tools\n"));
  EXPECT_THAT(log, HasSubstr("Copying viewer.exe\n"));
  EXPECT_THAT(log, HasSubstr("overall 100%\n"));
  EXPECT_THAT(log, HasSubstr("The installation is complete.\n"));
  // The registry file is imported by a program the run starts; wait for it
  // so that nothing writes into the folder as it goes.
  for (int tries = 0; tries < 100; ++tries) {
    // Up to 100 queries, 50 ms apart, about five seconds in all. The first exit code of 0 ends the
    // wait, and the test does not fail when the key never appears.
    const VkRun query = Vk({"reg", "query", "--prefix", Prefix().string(),
                            "HKCU\\Software\\Sample\\Viewer\\Settings"});
    if (query.exitCode == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST_F(InstallCommandTest, ABadAnswersFileIsOneLineAndMakesNothing) {
  // The answers choose component 9, which vk does not accept as a component number, so they are
  // refused before anything is made.
  WriteFile(temp / "answers.ini", "[choices]\ncomponents=1,9\n");
  const VkRun run = Vk({"install", Medium().string(), "--prefix", Prefix().string(), "--answers",
                        (temp / "answers.ini").string()});
  // Exit code 3 is a refusal. Its one line names the section, the key, the value and the number at
  // fault, and no prefix is created.
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.err, HasSubstr("[choices] components: components \"1,9\": \"9\" is not a component number"));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.out.empty());
  EXPECT_FALSE(fs::exists(Prefix()));
}

TEST_F(InstallCommandTest, ARefusalSaysNothingWasChanged) {
  // A target whose name holds '<' and '>' is refused with code 3, and the message says nothing was
  // changed.
  const VkRun run = Vk({"install", Medium().string(), "--prefix", Prefix().string(), "--target",
                        "C:\\Sample<Viewer>"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.err, HasSubstr("refused: target folder \"C:\\Sample<Viewer>\" holds one of"));
  EXPECT_THAT(run.err, HasSubstr("nothing was changed"));
  EXPECT_FALSE(fs::exists(Prefix()));
}

TEST_F(InstallCommandTest, ThePlanPrintsWhatWouldBeMadeAndMakesNothing) {
  // --plan prints each folder and file it would make and the space needed, and creates neither the
  // prefix nor the XDG data folder.
  const VkRun run = Vk({"install", Medium().string(), "--prefix", Prefix().string(), "--plan"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("folder C:\\Applications\\Viewer\n"));
  EXPECT_THAT(run.out, HasSubstr("file C:\\Applications\\Viewer\\bin\\viewer.exe, "));
  EXPECT_THAT(run.out, HasSubstr("\nspace: "));
  EXPECT_FALSE(fs::exists(Prefix()));
  EXPECT_FALSE(fs::exists(temp / "data"));
}

TEST_F(InstallCommandTest, HelpDocumentsTheAnswersAndTheExitCodes) {
  // The help text shows the answers file's sections and options and what the exit codes mean.
  const VkRun run = Vk({"install", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.out, HasSubstr("[questions]"));
  EXPECT_THAT(run.out, HasSubstr("restart=no"));
  EXPECT_THAT(run.out, HasSubstr("3 refused, nothing was changed"));
}

}  // namespace
}  // namespace vk::cli::testing
