// The real uninstaller with its windows under a private X server: the
// confirmation worded from the log, answered by keyboard as a user would,
// the report, and a machine as it was before the installation. The
// screenshots of the confirmation and the report go to
// screenshots/uninstaller/ in the build folder, for people to look at.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/x_session.h"
#include "tests/support/product_machine.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/vk_program.h"

namespace vk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using vk::testing::kLog;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The log's [language] l55 of the installed product.
constexpr const char* kCaption = "^Sample Viewer Uninstall$";

class UninstallerOnScreen : public ::testing::Test, public vk::testing::ProductMachine {
 protected:
  void SetUp() override {
    if (auto missing = MissingXTool()) {
      GTEST_SKIP() << *missing << " is not installed; the tests of the real windows need Xvfb, "
                   << "xdotool and ImageMagick";
    }
    x = std::make_unique<XSession>(kScreenWidth, kScreenHeight, folder.Path());
    fs::create_directories(kScreenshots);
  }

  std::unique_ptr<ChildProcess> StartUninstaller() {
    std::map<std::string, std::string> environment = {
        {"VELMOR_KIT_PREFIX", machine_.Machine().Prefix().string()},
        {"XDG_DATA_HOME", machine_.Machine().XdgDataHome().string()},
        {"XDG_CONFIG_HOME", machine_.Machine().XdgConfigHome().string()},
        {"DISPLAY", x->Display()}};
    SuppressXLibraryLeaks(environment, folder.Path());
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{vk::testing::UninstallerProgram().string(), kLog}, environment,
        folder / "uninst.err");
  }

  // The one window with the product's caption, polled until it shows.
  std::string OneWindow() {
    const auto windows = x->WaitForWindow(kCaption, 30s);
    EXPECT_EQ(windows.size(), 1u) << Said();
    return windows.empty() ? "" : windows.front();
  }

  // The window's position and size, "X,Y WIDTHxHEIGHT" (no window manager
  // moves or frames it).
  std::string Geometry(const std::string& window) {
    std::string shell = x->RunTool({"xdotool", "getwindowgeometry", "--shell", window});
    std::map<std::string, std::string> values;
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values["X"] + "," + values["Y"] + " " + values["WIDTH"] + "x" + values["HEIGHT"];
  }

  void Press(const std::string& window, const std::string& key) {
    x->RunTool({"xdotool", "windowfocus", "--sync", window});
    x->RunTool({"xdotool", "key", "--clearmodifiers", key});
  }

  // A settled screenshot, kept under the name given.
  Screenshot SettledScreenshot(const std::string& name) {
    Screenshot shot = x->SettledScreenshot();
    fs::copy_file(folder / "screenshot.png", kScreenshots / (name + ".png"),
                  fs::copy_options::overwrite_existing);
    return shot;
  }

  std::string Said() const {
    return "uninst-vk said: " + vk::testing::ReadFile(folder / "uninst.err") +
           "\nXvfb said: " + (x ? x->ServerLog() : "");
  }

  const fs::path kScreenshots = fs::path(VK_BINARY_DIR) / "screenshots" / "uninstaller";
  vk::testing::TemporaryFolder folder;
  std::unique_ptr<XSession> x;
};

// The window's middle row: how many pixels differ from the screen's colour
// beside it, which tells a drawn window from an empty one.
int DrawnPixelsAcross(const Screenshot& shot, int top, int height) {
  const Screenshot::Pixel screen = shot.At(2, 2);
  int drawn = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const Screenshot::Pixel pixel = shot.At(x, y);
      drawn += pixel.red != screen.red || pixel.green != screen.green || pixel.blue != screen.blue;
    }
  }
  return drawn;
}

TEST_F(UninstallerOnScreen, RemovesOnEnterAndReportsInACentredWindow) {
  const vk::testing::MachineSnapshot before = Snapshot();
  InstallProduct();
  auto uninstaller = StartUninstaller();

  const std::string confirm = OneWindow();
  ASSERT_FALSE(confirm.empty());
  // The confirmation's client area, centred on the screen.
  EXPECT_EQ(Geometry(confirm), "220,248 360x104");
  const Screenshot asked = SettledScreenshot("1-confirm");
  EXPECT_GT(DrawnPixelsAcross(asked, 248, 104), 360 * 104 / 2) << "the window is drawn";
  EXPECT_TRUE(fs::exists(*machine_.Machine().ToHost(kLog))) << "nothing goes before the answer";
  Press(confirm, "Return");  // the default button, l60's "Remove"

  // The report once the log is gone: the same caption, a smaller window.
  std::string report;
  for (int tries = 0; tries < 150 && report.empty(); ++tries) {
    std::this_thread::sleep_for(100ms);
    const auto windows = x->WaitForWindow(kCaption, 0ms);
    if (windows.size() == 1 && Geometry(windows.front()).ends_with(" 360x82"))
      report = windows.front();
  }
  ASSERT_FALSE(report.empty()) << "no report window; " << Said();
  EXPECT_EQ(Geometry(report), "220,259 360x82");
  SettledScreenshot("2-report");
  EXPECT_TRUE(uninstaller->Running()) << "the report waits for its button";
  Press(report, "Return");

  const auto exitCode = uninstaller->WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value()) << "uninst-vk still runs after Enter on its report";
  EXPECT_EQ(*exitCode, 0) << Said();
  EXPECT_TRUE(vk::testing::SameMachine(before, Snapshot()));
}

TEST_F(UninstallerOnScreen, EscapeOnTheConfirmationChangesNothing) {
  InstallProduct();
  const vk::testing::MachineSnapshot installed = Snapshot();
  auto uninstaller = StartUninstaller();

  const std::string confirm = OneWindow();
  ASSERT_FALSE(confirm.empty());
  Press(confirm, "Escape");  // the cancel button, l11's "Cancel"

  const auto exitCode = uninstaller->WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value()) << "uninst-vk still runs after Escape";
  EXPECT_EQ(*exitCode, 4) << Said();
  EXPECT_TRUE(vk::testing::SameMachine(installed, Snapshot()));
}

}  // namespace
}  // namespace vk::test
