// Commands that only read, or fail before they do anything, leave the
// machine as they found it: no prefix where there was none, nothing new in
// one that exists.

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

// One command line and the state it must leave: prefixExists picks whether the prefix starts as an
// empty folder, and exitCode is what vk must return.
struct ReadOnlyCase {
  const char* why;
  std::vector<std::string> arguments;  // "PREFIX" and "TEMP" stand for the folders
  bool prefixExists;                   // an empty folder, else none at all
  int exitCode;
};

class ReadOnlyCommandTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyCommandTest, CreatesNothing) {
  const ReadOnlyCase& test = GetParam();
  // A fresh folder for each case, holding one medium with a short setup.inf and one with none.
  TemporaryFolder temp;
  const fs::path prefix = temp / "prefix";
  if (test.prefixExists) fs::create_directories(prefix);
  WriteFile(temp / "medium" / "setup.inf",
            "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n");
  fs::create_directories(temp / "empty medium");
  std::vector<std::string> arguments;
  for (const std::string& argument : test.arguments) {
    // TEMP/x becomes x inside the temporary folder: substr(5) drops TEMP/, so TEMP/empty medium
    // gives temp / "empty medium".
    if (argument.starts_with("TEMP")) {
      arguments.push_back((temp / argument.substr(5)).string());
    } else {
      arguments.push_back(argument == "PREFIX" ? prefix.string() : argument);
    }
  }
  // The prefix is also given through VELMOR_KIT_PREFIX for commands with no --prefix, and the XDG
  // folders lie in the test's folder.
  const VkRun run = RunVk(arguments, {.environment = {{"VELMOR_KIT_PREFIX", prefix.string()},
                                                      {"XDG_DATA_HOME", (temp / "data").string()},
                                                      {"XDG_CONFIG_HOME", (temp / "config").string()}}});
  EXPECT_EQ(run.exitCode, test.exitCode) << run.err;
  // An existing prefix must still be empty and a missing one must still be missing, whether vk
  // succeeded or failed.
  if (test.prefixExists) {
    EXPECT_TRUE(fs::is_empty(prefix));
  } else {
    EXPECT_FALSE(fs::exists(prefix));
  }
}

// The cases that fail, such as a missing key or a missing file, must leave nothing behind either.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyCommandTest,
    ::testing::Values(
        ReadOnlyCase{"describing a medium", {"media", "describe", "TEMP/medium"}, false, 0},
        ReadOnlyCase{"describing a medium without setup.inf",
                     {"media", "describe", "TEMP/empty medium", "--prefix", "PREFIX"}, false, 1},
        ReadOnlyCase{"querying a key", {"reg", "query", "HKEY_CURRENT_USER"}, true, 0},
        ReadOnlyCase{"querying a missing key", {"reg", "query", "HKCU\\Software\\None"}, true, 1},
        ReadOnlyCase{"exporting", {"reg", "export", "HKEY_CURRENT_USER"}, true, 0},
        ReadOnlyCase{"importing a file that is not there", {"reg", "import", "TEMP/none.reg"}, false,
                     1},
        ReadOnlyCase{"listing the installed software", {"installed"}, false, 0},
        ReadOnlyCase{"listing the program groups", {"progman", "--list"}, false, 0}),
    vk::testing::NamedByWhy());

}  // namespace
}  // namespace vk::cli::testing
