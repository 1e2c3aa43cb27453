// The real setup program on a terminal without a display: it shows its
// windows as text screens. SetupOnTerminal is the harness for whole runs
// through the wizard: a medium folder with the built setup, a machine of
// its own, and setup started in tmux. Skips where tmux is not installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tests/support/setup_medium.h"
#include "tests/support/tmux_session.h"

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

}  // namespace
}  // namespace vk::testing
