// The real setup program on a terminal without a display: it shows its
// windows as text screens. SetupOnTerminal is the harness for whole runs
// through the wizard: a medium folder with the built setup, a machine of
// its own, and setup started in tmux. Skips where tmux is not installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/setup_medium.h"
#include "tests/support/tmux_session.h"
#include "tests/support/vk_program.h"

namespace vk::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SetupOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<std::string> missing = MissingTmux()) {
      GTEST_SKIP() << *missing << " is not installed; the tests of setup on a terminal need it";
    }
  }
  // setup in a terminal of the given size, with no display and a machine
  // and desktop folders of its own; its terminal type is tmux's unless
  // terminalType names another.
  std::unique_ptr<TmuxSession> StartSetup(int columns = 80, int rows = 24,
                                          const std::string& terminalType = "") {
    std::map<std::string, std::string> environment = medium.Environment();
    environment["DISPLAY"] = "";
    std::vector<std::string> command = {medium.Setup().string()};
    // tmux sets TERM in the window, after the environment.
    if (!terminalType.empty()) command.insert(command.begin(), {"env", "TERM=" + terminalType});
    return std::make_unique<TmuxSession>(command, environment, columns, rows,
                                         medium.Folder().Path());
  }
  // The demo product's medium, built by vk with this build's setup, and
  // setup started from it as in StartSetup.
  std::unique_ptr<TmuxSession> StartDemoSetup() {
    const fs::path source = fs::path(VK_SOURCE_DIR) / "demo";
    const VkRun build =
        RunVk({"media", "build", (source / "product").string(), "--description",
               (source / "template" / "setup.inf").string(), "-o", Demo().string(), "--setup",
               medium.Setup().string()});
    if (build.exitCode != 0) throw std::runtime_error("vk media build: " + build.err);
    std::map<std::string, std::string> environment = medium.Environment();
    environment["DISPLAY"] = "";
    return std::make_unique<TmuxSession>(std::vector<std::string>{(Demo() / "setup").string()},
                                         environment, 100, 30, medium.Folder().Path());
  }
  fs::path Demo() const { return medium.Folder() / "demo"; }
  fs::path Target() const {
    return medium.Folder() / "prefix" / "drive_c" / "Applications" / "Viewer";
  }
  // Presses Enter once text shows, as a user who reads the screen first.
  ::testing::AssertionResult EnterAt(const TmuxSession& tmux, const std::string& text) {
    ::testing::AssertionResult shown = Shows(tmux, text);
    if (shown) tmux.SendKeys({"Enter"});
    return shown;
  }
  ::testing::AssertionResult Shows(const TmuxSession& tmux, const std::string& text) {
    if (tmux.WaitForText(text, 30s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" on the screen:\n"
                                         << tmux.Screen();
  }

  SetupMedium medium;
};

TEST_F(SetupOnTerminal, ShowsTheBackdropAndTheWizardAsTextScreens) {
  medium.WriteMediumFile("setup.inf", std::string(kAcceptedSetupHeader) +
                                          "[main]\r\nl1=Sample Viewer\r\nl1_color=0xFFFFFF\r\n");
  auto setup = StartSetup(100, 30);
  EXPECT_TRUE(Shows(*setup, " Welcome to Sample Viewer "));
  EXPECT_TRUE(Shows(*setup, " SETUP-Assistent "));
  EXPECT_TRUE(Shows(*setup, "Sample Viewer"));
}

TEST_F(SetupOnTerminal, WithoutSetupInfShowsTheErrorBoxAndEndsWithZeroOnEnter) {
  auto setup = StartSetup();
  ASSERT_TRUE(Shows(*setup, "(X) File setup.inf not found."));
  EXPECT_TRUE(Shows(*setup, "Ask your software-distributor for help."));
  EXPECT_TRUE(Shows(*setup, " Error "));
  setup->SendKeys({"Enter"});
  const std::optional<int> exitCode = setup->WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value()) << "setup still runs after Enter:\n" << setup->Screen();
  EXPECT_EQ(*exitCode, 0);
}

// Without a display, a terminal that cannot place text is no screen
// either: one line says so, and nothing is made.
TEST_F(SetupOnTerminal, OnATerminalThatCannotMoveItsCursorSaysSoAndFails) {
  medium.WriteMediumFile("setup.inf", kAcceptedSetupHeader);
  auto setup = StartSetup(80, 24, "dumb");
  const std::optional<int> exitCode = setup->WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value()) << setup->Screen();
  EXPECT_EQ(*exitCode, 1);
  // tmux may scroll the line off the screen when it marks the window dead.
  EXPECT_NE(setup->ScreenWithHistory().find(
                "setup: cannot use the terminal \"dumb\": it cannot move its cursor\n"),
            std::string::npos)
      << setup->ScreenWithHistory();
  EXPECT_FALSE(fs::exists(medium.Folder() / "prefix")) << "nothing is made without a screen";
}

// The demo product from the welcome page to the completion dialog by the
// keyboard alone, taking what the wizard proposes.
TEST_F(SetupOnTerminal, InstallsTheDemoProductFromWelcomeToCompletion) {
  auto setup = StartDemoSetup();
  for (const char* page : {"Welcome", "Target folder", "Installation type", "Program group",
                           "Ready to install"}) {
    ASSERT_TRUE(EnterAt(*setup, "\u2500 " + std::string(page) + " \u2500")) << page;
  }
  ASSERT_TRUE(Shows(*setup, "Sample Viewer has been installed on"));
  EXPECT_TRUE(fs::exists(Target() / "bin" / "viewer.exe"));
  EXPECT_TRUE(fs::exists(Target() / "setup" / "uninst.log"));
  // Ok by its access key: the dialog shows with no control focused.
  setup->SendKeys({"M-o"});
  const std::optional<int> exitCode = setup->WaitForExit(30s);
  ASSERT_TRUE(exitCode.has_value()) << "setup still runs after the completion:\n" << setup->Screen();
  EXPECT_EQ(*exitCode, 0);
  EXPECT_TRUE(fs::exists(Target() / "notes.txt"));
}

// Cancel on a page of the wizard, confirmed in the abort dialog, ends
// setup with nothing installed.
TEST_F(SetupOnTerminal, AbortsTheDemoInstallationFromTheWizard) {
  auto setup = StartDemoSetup();
  ASSERT_TRUE(EnterAt(*setup, "\u2500 Welcome \u2500"));
  ASSERT_TRUE(Shows(*setup, "\u2500 Target folder \u2500"));
  setup->SendKeys({"Escape"});
  ASSERT_TRUE(EnterAt(*setup, "Do you really want to stop the"));
  const std::optional<int> exitCode = setup->WaitForExit(30s);
  ASSERT_TRUE(exitCode.has_value()) << "setup still runs after the abort:\n" << setup->Screen();
  EXPECT_EQ(*exitCode, 0);
  EXPECT_FALSE(fs::exists(Target()));
}

}  // namespace
}  // namespace vk::testing
