// vk media build and check as people run them: the demo product builds,
// checks and describes as scripts/demo does it, and bad arguments are one
// line with a non-zero exit.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"
#include "tests/support/vk_program.h"

namespace vk::cli::testing {
namespace {

namespace fs = std::filesystem;
using vk::testing::RunVk;
using vk::testing::TemporaryFolder;
using vk::testing::VkRun;
using vk::testing::WriteFile;

class MediaCommandTest : public ::testing::Test {
 protected:
  MediaCommandTest() {
    // Files the build is given as the setup program and the uninstaller, through --setup and
    // --uninstaller.
    WriteFile(temp / "setup", "#!/bin/sh\n");
    WriteFile(temp / "uninst-vk", "uninstaller stand-in\n");
  }

  // vk media build of the demo product into MEDIUM, with the stand-ins.
  VkRun BuildDemo(const std::string& medium, std::vector<std::string> options = {}) {
    // The fixed arguments: the demo product, its setup.inf, the output folder under the test's
    // folder, and the two files written above.
    std::vector<std::string> arguments = {
        "media",
        "build",
        (fs::path(VK_SOURCE_DIR) / "demo/product").string(),
        "--description",
        (fs::path(VK_SOURCE_DIR) / "demo/template/setup.inf").string(),
        "-o",
        (temp / medium).string(),
        "--setup",
        (temp / "setup").string(),
        "--uninstaller",
        (temp / "uninst-vk").string()};
    // Extra options go after the fixed ones.
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunVk(arguments);
  }

  TemporaryFolder temp;
};

TEST_F(MediaCommandTest, TheDemoBuildsChecksAndDescribes) {
  VkRun run = BuildDemo("stored");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A clean build writes nothing on stderr.
  EXPECT_EQ(run.err, "") << "no warnings, and no progress where stderr is no terminal";
  // The summary counts 5 files in one volume.
  EXPECT_NE(run.out.find("5 files, 1 volume"), std::string::npos) << run.out;

  // The same product is compressed with lzh into volumes of 256 bytes laid out as disks, so a
  // second disk folder with its data file must exist.
  run = BuildDemo("compressed", {"--compress", "lzh", "--volume-size", "256", "--disks"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(temp / "compressed" / "disk2" / "zdata_02.dsk"));

  // Both media pass check with no errors and no warnings.
  for (const char* medium : {"stored", "compressed"}) {
    run = RunVk({"media", "check", (temp / medium).string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("no errors, 0 warnings"), std::string::npos) << run.out;
  }

  // describe reads the first disk of the compressed medium, with a prefix inside the test's
  // folder. It prints that disk's entries, among them the compression mode and the compressed
  // picture file's name.
  run = RunVk({"media", "describe", (temp / "compressed" / "disk1").string(), "--prefix",
               (temp / "machine").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("CompressionMode: 1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("WizardPicture: D:\\wizard.bm_"), std::string::npos) << run.out;
}

TEST_F(MediaCommandTest, CheckNamesEachProblemAndFails) {
  ASSERT_EQ(BuildDemo("medium").exitCode, 0);
  // Removing the logo picture makes check fail with code 1, with the problem on stdout and the
  // count on stderr.
  fs::remove(temp / "medium" / "logo.bmp");
  const VkRun run = RunVk({"media", "check", (temp / "medium").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "error: [main] logo: the picture logo.bmp is missing\n");
  EXPECT_NE(run.err.find("1 error, 0 warnings"), std::string::npos) << run.err;
}

TEST_F(MediaCommandTest, BadArgumentsAreOneLine) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  // Each case pairs a bad option with text its error must contain; the second case checks only the
  // start of the message.
  const Case cases[] = {
      {{"--volume-size", "big"}, "--volume-size: big is neither a number of bytes nor floppy"},
      {{"--volume-size", "-5"}, "--volume-size: -5 is neither"},
      {{"--compress", "zip"}, "--compress"},
  };
  for (const Case& c : cases) {
    const VkRun run = BuildDemo("medium", c.options);
    EXPECT_NE(run.exitCode, 0) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The first newline is the last character, so the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // The failed build leaves no output folder.
    EXPECT_FALSE(fs::exists(temp / "medium"));
  }
}

// Without --uninstaller the medium carries uninst-vk from beside vk; a vk
// with none beside it says so.
TEST_F(MediaCommandTest, TheDefaultUninstallerIsTheOneBesideVk) {
  // The command without --uninstaller, ending in -o so that each run adds its own output folder.
  const std::vector<std::string> arguments = {
      "media", "build", (fs::path(VK_SOURCE_DIR) / "demo/product").string(), "--description",
      (fs::path(VK_SOURCE_DIR) / "demo/template/setup.inf").string(), "--setup",
      (temp / "setup").string(), "-o"};
  std::vector<std::string> withDefault = arguments;
  withDefault.push_back((temp / "medium").string());
  const VkRun built = RunVk(withDefault);
  ASSERT_EQ(built.exitCode, 0) << built.err;
  // The medium's uninst.ex_ has the same bytes as the uninstaller program beside vk.
  EXPECT_EQ(vk::testing::ReadFile(temp / "medium" / "uninst.ex_"),
            vk::testing::ReadFile(vk::testing::UninstallerProgram()));

  fs::create_directories(temp / "alone");
  // A copy of vk alone in a new folder has no uninst-vk beside it.
  fs::copy_file(vk::testing::VkProgram(), temp / "alone" / "vk");
  std::vector<std::string> withoutOne = arguments;
  withoutOne.push_back((temp / "other").string());
  const VkRun run = vk::testing::RunProgram(temp / "alone" / "vk", withoutOne);
  // That build fails with code 1, and its message names the missing program and the option to give
  // instead.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("no uninstaller uninst-vk beside vk"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--uninstaller"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vk::cli::testing
