// vk installed and vk uninstall on a test machine, run as programs.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/product_machine.h"
#include "tests/support/vk_program.h"

namespace vk::testing {
namespace {

namespace fs = std::filesystem;

// ProductMachine supplies machine_, the installation helpers and the snapshots; Prefix is the
// machine's folder in the form vk takes it.
class InstalledCommandTest : public ::testing::Test, public ProductMachine {
 protected:
  std::string Prefix() { return machine_.Machine().Prefix().string(); }
  // vk and the uninstaller it starts work on this machine's desktop.
  VkRunOptions OnThisMachine() {
    VkRunOptions options;
    // The XDG folders of the test machine, and an empty DISPLAY.
    options.environment = {{"XDG_DATA_HOME", machine_.Machine().XdgDataHome().string()},
                           {"XDG_CONFIG_HOME", machine_.Machine().XdgConfigHome().string()},
                           {"DISPLAY", ""}};
    return options;
  }
  // The real uninstaller where the installation put its program.
  void InstallRealUninstaller() {
    const fs::path program = machine_.DriveC() / "WINDOWS" / "uninst-vk.exe";
    // overwrite_existing lets the copy replace a file already at that path.
    fs::copy_file(UninstallerProgram(), program, fs::copy_options::overwrite_existing);
  }
};

TEST_F(InstalledCommandTest, ListsEachProductWithItsCommandAndWhetherItsLogIsThere) {
  InstallProduct();
  // A second product, made by hand, whose log is then deleted.
  HandInstallation second(Context(), "C:\\Gone", "Gone Product");
  second.Begin();
  second.AddUninstallEntry();
  second.Complete();
  Files().DeleteFile("C:\\Gone\\setup\\uninst.log");

  const VkRun run = RunVk({"installed", "--prefix", Prefix()});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Each product shows its name and whether its log exists. Under it, indented, comes the
  // uninstall command: the uninstaller and the log's Windows path.
  EXPECT_EQ(run.out,
            "Gone Product  (log missing)\n"
            "    C:\\WINDOWS\\uninst-vk.exe C:\\Gone\\setup\\uninst.log\n"
            "Sample Viewer  (log present)\n"
            "    C:\\WINDOWS\\uninst-vk.exe C:\\Applications\\Viewer\\setup\\uninst.log\n");
}

TEST_F(InstalledCommandTest, ListingAMachineThatIsNotThereCreatesNothing) {
  const fs::path nowhere = machine_.Root() / "nowhere";

  // Listing a prefix that does not exist prints no installed software, exits 0 and leaves no
  // folder behind.
  const VkRun run = RunVk({"installed", "--prefix", nowhere.string()});

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "no installed software\n");
  EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(InstalledCommandTest, UninstallRunsTheProductsCommand) {
  // The machine before installation; after the uninstall it must be the same again, with nothing
  // listed.
  const MachineSnapshot before = Snapshot();
  InstallProduct();
  InstallRealUninstaller();

  // The product name is given in lower case and still matches Sample Viewer.
  const VkRun run = RunVk({"uninstall", "sample viewer", "--silent", "--prefix", Prefix()}, OnThisMachine());

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(SameMachine(before, Snapshot()));
  EXPECT_EQ(RunVk({"installed", "--prefix", Prefix()}).out, "no installed software\n");
}

TEST_F(InstalledCommandTest, UninstallPassesOnTheUninstallersExitCode) {
  InstallProduct();
  InstallRealUninstaller();
  // A file changed after installation, so the uninstall cannot finish cleanly.
  WriteMachineFile("C:\\Applications\\Viewer\\notes.txt", "changed");

  // Without --silent and with no display, the uninstaller exits 4 and suggests /silent. With
  // --silent it exits 1 and names the changed file. vk ends with the same codes.
  const VkRun withoutDisplay = RunVk({"uninstall", "Sample Viewer", "--prefix", Prefix()}, OnThisMachine());
  EXPECT_EQ(withoutDisplay.exitCode, 4);
  EXPECT_NE(withoutDisplay.err.find("add /silent"), std::string::npos) << withoutDisplay.err;

  const VkRun silent = RunVk({"uninstall", "Sample Viewer", "--silent", "--prefix", Prefix()}, OnThisMachine());
  EXPECT_EQ(silent.exitCode, 1);
  EXPECT_NE(silent.err.find("notes.txt: changed since the installation"), std::string::npos) << silent.err;
}

TEST_F(InstalledCommandTest, UninstallOfAnUnknownProductSaysSo) {
  InstallProduct();

  // An unknown name exits 1 with one line that points to vk installed.
  const VkRun run = RunVk({"uninstall", "Nothing Like It", "--prefix", Prefix()});

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "vk: no installed software is named Nothing Like It (see vk installed)\n");
}

}  // namespace
}  // namespace vk::testing
