// The real setup on the demo medium under a private X server, worked with
// the keyboard alone as a user would: through every page of the wizard with
// a component left out to the completion dialog, and once more aborted on
// the components page. A screenshot of every page goes to
// screenshots/wizard/ in the build folder, for people to look at.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/x_session.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/vk_program.h"

namespace vk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The window captions the demo's setup.inf gives the wizard's pages and
// the dialogs after them.
constexpr const char* kWelcome = "Welcome";
constexpr const char* kTargetFolder = "Target folder";
constexpr const char* kBrowse = "Choose the target folder";
constexpr const char* kInstallationType = "Installation type";
constexpr const char* kComponents = "Components";
constexpr const char* kProgramGroup = "Program group";
constexpr const char* kReady = "Ready to install";
constexpr const char* kCompletion = "velmor-kit";
constexpr const char* kAbortQuestion = "Velmor-kit";

const fs::path kDemo = fs::path(VK_SOURCE_DIR) / "demo";

class DemoWizardOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto missing = MissingXTool()) {
      GTEST_SKIP() << *missing << " is not installed; the tests of the real windows need Xvfb, "
                   << "xdotool and ImageMagick";
    }
    const vk::testing::VkRun built = vk::testing::RunVk(
        {"media", "build", (kDemo / "product").string(), "--description",
         (kDemo / "template" / "setup.inf").string(), "-o", (folder / "medium").string()});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    x = std::make_unique<XSession>(1024, 768, folder.Path());
    fs::create_directories(kScreenshots);
  }

  // setup from the medium, with a machine and desktop folders of its own.
  void StartSetup() {
    environment = {{"VELMOR_KIT_PREFIX", (folder / "prefix").string()},
                   {"HOME", (folder / "home").string()},
                   {"XDG_DATA_HOME", (folder / "home" / "data").string()},
                   {"XDG_CONFIG_HOME", (folder / "home" / "config").string()},
                   {"DISPLAY", x->Display()}};
    SuppressXLibraryLeaks(environment, folder.Path());
    setup = std::make_unique<ChildProcess>(
        std::vector<std::string>{(folder / "medium" / "setup").string()}, environment,
        folder / "setup.err");
  }

  // Waits for the window of that caption, gives it the focus and keeps a
  // screenshot of the settled screen under the name given.
  ::testing::AssertionResult Shows(const std::string& caption, const std::string& screenshot) {
    const std::vector<std::string> windows = x->WaitForWindow("^" + caption + "$", 30s);
    if (windows.empty()) {
      return ::testing::AssertionFailure()
             << "no window \"" << caption
             << "\"; setup said: " << vk::testing::ReadFile(folder / "setup.err")
             << "\nXvfb said: " << x->ServerLog();
    }
    x->RunTool({"xdotool", "windowfocus", "--sync", windows.front()});
    x->SettledScreenshot();
    fs::copy_file(folder / "screenshot.png", kScreenshots / (screenshot + ".png"),
                  fs::copy_options::overwrite_existing);
    return ::testing::AssertionSuccess();
  }
  void Press(const std::vector<std::string>& keys) {
    std::vector<std::string> command = {"xdotool", "key", "--clearmodifiers", "--delay", "50"};
    command.insert(command.end(), keys.begin(), keys.end());
    x->RunTool(command);
  }
  // Next has the focus on every page, and Enter presses it.
  void Next() { Press({"Return"}); }

  // From the welcome page to the components page with the custom type;
  // on the way, the browse dialog opened and cancelled when asked for.
  void ToTheComponents(const std::string& screenshotPrefix, bool browsing = false) {
    ASSERT_TRUE(Shows(kWelcome, screenshotPrefix + "1-welcome"));
    Next();
    ASSERT_TRUE(Shows(kTargetFolder, screenshotPrefix + "2-target-folder"));
    if (browsing) {
      // Past Cancel and the folder field to the browse button.
      Press({"Tab", "Tab", "Tab", "Return"});
      ASSERT_TRUE(Shows(kBrowse, screenshotPrefix + "2-browse"));
      Press({"Escape"});
      ASSERT_TRUE(Shows(kTargetFolder, screenshotPrefix + "2-target-folder-again"));
      // From the browse button on to Next (Back is disabled).
      Press({"Tab"});
    }
    Next();
    ASSERT_TRUE(Shows(kInstallationType, screenshotPrefix + "3-installation-type"));
    // Past Cancel to the type buttons, whose arrow keys choose custom.
    Press({"Tab", "Tab", "Down"});
    Next();
    ASSERT_TRUE(Shows(kComponents, screenshotPrefix + "4-components"));
  }

  std::string Query(const std::string& key, const std::string& value = "") {
    std::vector<std::string> arguments = {"reg", "query", key, "--prefix",
                                          (folder / "prefix").string()};
    if (!value.empty()) arguments.push_back(value);
    return vk::testing::RunVk(arguments).out;
  }
  fs::path Target() const { return folder / "prefix" / "drive_c" / "Applications" / "Viewer"; }
  std::vector<fs::path> MenuEntries() const {
    std::vector<fs::path> entries;
    const fs::path applications = folder / "home" / "data" / "applications";
    if (!fs::exists(applications)) return entries;
    for (const auto& entry : fs::recursive_directory_iterator(applications)) {
      if (entry.path().extension() == ".desktop") entries.push_back(entry.path());
    }
    return entries;
  }
  std::string Installed() {
    return vk::testing::RunVk({"installed", "--prefix", (folder / "prefix").string()}).out;
  }
  ::testing::AssertionResult EndsWithZero() {
    const std::optional<int> exitCode = setup->WaitForExit(30s);
    if (exitCode == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (exitCode ? "exit code " + std::to_string(*exitCode) : "still running")
           << "; setup said: " << vk::testing::ReadFile(folder / "setup.err");
  }

  const fs::path kScreenshots = fs::path(VK_BINARY_DIR) / "screenshots" / "wizard";
  vk::testing::TemporaryFolder folder;
  std::unique_ptr<XSession> x;
  std::map<std::string, std::string> environment;
  std::unique_ptr<ChildProcess> setup;
};

TEST_F(DemoWizardOnScreen, InstallsThroughEveryPageWithTheExamplesLeftOut) {
  StartSetup();
  ToTheComponents("install-");
  // The second check box, the examples, unticked.
  Press({"Tab", "Tab", "Tab", "space"});
  ASSERT_TRUE(Shows(kComponents, "install-4-components-examples-left-out"));
  Next();
  ASSERT_TRUE(Shows(kProgramGroup, "install-5-program-group"));
  Next();
  ASSERT_TRUE(Shows(kReady, "install-6-ready"));
  Next();
  ASSERT_TRUE(Shows(kCompletion, "install-7-completion"));
  // The ReadMe button has the focus; OK is the next.
  Press({"Tab", "Return"});
  ASSERT_TRUE(EndsWithZero());

  for (const char* file : {"bin/viewer.exe", "notes.txt"}) {
    ASSERT_TRUE(fs::exists(Target() / file)) << file;
    EXPECT_EQ(vk::testing::ReadFile(Target() / file),
              vk::testing::ReadFile(kDemo / "product" / file))
        << file;
  }
  EXPECT_FALSE(fs::exists(Target() / "samples")) << "the component left out";
  EXPECT_TRUE(fs::exists(Target() / "setup" / "uninst.log"));
  EXPECT_NE(Installed().find("Sample Viewer"), std::string::npos) << Installed();

  EXPECT_NE(
      Query("HKEY_CURRENT_USER\\Software\\Sample\\Viewer", "Path").find("C:\\Applications\\Viewer"),
      std::string::npos);
  EXPECT_NE(Query("HKEY_CLASSES_ROOT\\.smv").find("REG_SZ"), std::string::npos) << "the file type";

  const std::vector<fs::path> entries = MenuEntries();
  ASSERT_EQ(entries.size(), 1u);
  const std::string entry = vk::testing::ReadFile(entries[0]);
  EXPECT_NE(entry.find("Name=Sample Viewer"), std::string::npos) << entry;
  EXPECT_NE(entry.find("viewer.exe"), std::string::npos) << entry;
}

TEST_F(DemoWizardOnScreen, AbortedOnTheComponentsPageLeavesNothingInstalled) {
  StartSetup();
  ToTheComponents("abort-", true);
  Press({"Escape"});
  ASSERT_TRUE(Shows(kAbortQuestion, "abort-question"));
  // Its default button ends setup.
  Press({"Return"});
  ASSERT_TRUE(EndsWithZero());

  EXPECT_FALSE(fs::exists(folder / "prefix" / "drive_c" / "Applications"));
  EXPECT_TRUE(MenuEntries().empty());
  EXPECT_FALSE(fs::exists(folder / "home")) << "nothing in the home folder";
  EXPECT_EQ(Installed().find("Sample Viewer"), std::string::npos) << Installed();
  EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Sample\\Viewer", "Path"), "");
}

}  // namespace
}  // namespace vk::test
