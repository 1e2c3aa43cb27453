// The text backend on a real terminal: the showcase program (showcase/)
// runs in tmux, and keys sent as a user types them work every kind of
// control, answer a message box, and meet a terminal made too small. The
// screen is read back as text; the program writes the model's state at the
// end. Skips where tmux is not installed.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temporary_folder.h"
#include "tests/support/tmux_session.h"

namespace vk::testing {
namespace {

using namespace std::chrono_literals;

std::filesystem::path ShowcaseProgram() {
  return std::filesystem::path(VK_BINARY_DIR) / "tests" / "terminal_showcase";
}

TEST(TerminalSmokeTest, WorksTheShowcaseOnARealTerminal) {
  if (std::optional<std::string> missing = MissingTmux()) {
    GTEST_SKIP() << *missing << " is not installed; the test of the text front end on a real "
                 << "terminal needs it";
  }
  const TemporaryFolder folder;
  const std::filesystem::path result = folder / "result.txt";
  TmuxSession tmux({ShowcaseProgram().string(), result.string()}, {}, 80, 24, folder.Path());
  auto shows = [&](const std::string& text) {
    return tmux.WaitForText(text, 20s) ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure()
                                             << "no \"" << text << "\" on the screen:\n"
                                             << tmux.Screen();
  };
  ASSERT_TRUE(shows("Showcase"));
  for (const char* text : {"[ ] Extra component", "(*) Standard", "50%", "25%", "- Data",
                           "[ Apply ]", "[ OK ]", "[ Cancel ]", "Pictures do not show."}) {
    EXPECT_TRUE(shows(text));
  }

  // The edit field has the focus first; typed UTF-8 reaches it.
  tmux.SendKeys(
      {"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  tmux.Type("Velmor\xC3\xA4");
  EXPECT_TRUE(shows("C:\\Velmor\xC3\xA4"));
  tmux.SendKeys({"Tab", "Space"});
  EXPECT_TRUE(shows("[x] Extra component"));
  tmux.SendKeys({"Tab", "Down"});
  EXPECT_TRUE(shows("(*) Minimal"));
  tmux.SendKeys({"Tab", "Down", "Tab", "Tab", "Down", "Space"});
  EXPECT_TRUE(shows("- Alpha"));

  tmux.SendKeys({"Tab", "Enter"});
  ASSERT_TRUE(shows("(?) Apply the changes?"));
  EXPECT_TRUE(shows("The second line."));
  tmux.SendKeys({"Right", "Enter"});
  EXPECT_TRUE(shows("[ Apply ]"));

  tmux.SendKeys({"M-e"});
  EXPECT_TRUE(shows("[ ] Extra component"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(shows("Leave the showcase?"));
  tmux.SendKeys({"n"});
  EXPECT_TRUE(shows("Pictures do not show."));

  // Too small a terminal says so, and nothing of the form is drawn into it.
  tmux.Resize(40, 10);
  EXPECT_TRUE(shows("The terminal is too small: 78 x 22"));
  EXPECT_EQ(tmux.Screen().find("Showcase"), std::string::npos) << tmux.Screen();
  // Until the program has drawn again, tmux shows the rows it kept.
  tmux.Resize(80, 24);
  EXPECT_TRUE(tmux.WaitForScreen(
      [](const std::string& screen) {
        return screen.find("Pictures do not show.") != std::string::npos &&
               screen.find("too small") == std::string::npos;
      },
      20s))
      << tmux.Screen();

  tmux.SendKeys({"Tab", "Enter"});
  const std::optional<int> exitCode = tmux.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value()) << "the showcase still runs:\n" << tmux.Screen();
  EXPECT_EQ(*exitCode, 0);
  EXPECT_EQ(ReadFile(result),
            "result=OK\n"
            "edit=C:\\Velmor\xE4\n"
            "extra=0\n"
            "type=cf_min\n"
            "item=1\n"
            "folder=C:\\Data\\Alpha\n"
            "apply=No\n"
            "escape=No\n");
}

}  // namespace
}  // namespace vk::testing
