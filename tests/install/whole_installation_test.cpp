// Whole installations, headless, on media built by the media builder: what
// ends up on the machine, in the log, the registry and the desktop menu,
// and what the user saw.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "tests/install/installation_checks.h"
#include "tests/install/sample_product.h"
#include "tests/platform/desktop_validate.h"
#include "tests/support/installation.h"

namespace vk::install::testing {
namespace {

namespace fs = std::filesystem;
using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
using toolkit::ModalResult;
using vk::testing::HandOverChoices;
using vk::testing::Installation;
using vk::testing::MediumOptions;

constexpr const char* kTarget = "C:\\Applications\\Viewer";

// The product's files as installed below the target folder.
void ExpectProductInstalled(Installation& installation, bool withSamples) {
  EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\bin\\viewer.exe"), ProgramBytes());
  EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\notes.txt"), NotesBytes());
  const auto sample = installation.ReadFile("C:\\Applications\\Viewer\\samples\\more\\sample3.smv");
  if (withSamples) {
    EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\samples\\sample1.smv"),
              SampleBytes(1));
    EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\samples\\sample2.smv"),
              SampleBytes(2));
    EXPECT_EQ(sample, SampleBytes(3));
  } else {
    EXPECT_FALSE(sample.has_value());
  }
}

// What the sample product registers, and the entry in the list of
// installed software.
void ExpectRegistered(Installation& installation) {
  platform::Registry& registry = installation.Context().registry;
  EXPECT_EQ(StringValue(registry, HKEY_CLASSES_ROOT, ".smv"), "smvautofile");
  EXPECT_EQ(StringValue(registry, HKEY_CLASSES_ROOT, "smvautofile"), "Sample Viewer document");
  // The folder value ends with a backslash, so the path has two together.
  EXPECT_EQ(StringValue(registry, HKEY_CLASSES_ROOT, "smvautofile\\DefaultIcon"),
            "C:\\Applications\\Viewer\\bin\\\\viewer.exe,1");
  EXPECT_EQ(StringValue(registry, HKEY_CLASSES_ROOT, "smvautofile\\shell\\open\\command"),
            "C:\\Applications\\Viewer\\bin\\\\viewer.exe %1");
  EXPECT_EQ(StringValue(registry, HKEY_CURRENT_USER, "Software\\Sample\\Viewer", "Path"),
            "C:\\Applications\\Viewer");
  const std::string entry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample Viewer";
  EXPECT_EQ(StringValue(registry, HKEY_LOCAL_MACHINE, entry, "DisplayName"), "Sample Viewer");
  EXPECT_EQ(StringValue(registry, HKEY_LOCAL_MACHINE, entry, "UninstallString"),
            "C:\\WINDOWS\\uninst-vk.exe C:\\Applications\\Viewer\\setup\\uninst.log");
}

// The program group and its items, as desktop files the validator takes.
void ExpectGroup(Installation& installation, const std::vector<std::string>& titles) {
  const auto group = installation.Context().services.Progman().FindGroup("Sample Viewer");
  ASSERT_TRUE(group.has_value());
  std::vector<std::string> found;
  for (const auto& item : group->items) {
    found.push_back(item.title);
    EXPECT_VALID_DESKTOP_FILE(item.file);
  }
  EXPECT_EQ(found, titles);
  EXPECT_VALID_DESKTOP_FILE(group->directoryFile);
}

// What stays in the setup folder once the program ended: the log alone.
void ExpectOnlyTheLogLeft(Installation& installation) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(installation.HostPath(
           "C:\\Applications\\Viewer\\setup"))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"uninst.log"});
}

struct ModeCase {
  const char* name;
  MediumOptions medium;
  bool disks;  // several disks: each prompt inserts the disk it asks for
  const char* golden;  // the log, the same from one volume or from disks
};

class InstallationModes : public ::testing::TestWithParam<ModeCase> {};

// The standard choice installs both components, from one volume or from
// several disks, stored or compressed, to the same files, registry, menu
// and log.
TEST_P(InstallationModes, InstallTheProductWithItsLogRegistryAndMenu) {
  const ModeCase& mode = GetParam();
  Installation installation;
  PutSampleProduct(installation);
  const auto summary = installation.BuildMedium(mode.medium);
  installation.HandOver();
  if (mode.disks) {
    installation.InsertDisksWhenAsked();
    for (int disk = 2; disk <= summary.volumes; ++disk)
      installation.User().Answer(ModalResult::kOk, std::string(vk::testing::kDiskPromptText));
  }
  installation.User().Click("complete", "Btn_readme").Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());

  std::vector<std::string> shown;
  for (const auto& box : installation.Backend().MessageBoxes()) shown.push_back(box.text);
  std::vector<std::string> prompts;
  for (int disk = 2; mode.disks && disk <= summary.volumes; ++disk)
    prompts.push_back("Please insert disk\"" + std::to_string(disk) + "\".");
  EXPECT_EQ(shown, prompts);
  for (const auto& box : installation.Backend().MessageBoxes()) {
    EXPECT_EQ(box.caption, "velmor-kit");
    EXPECT_EQ(box.buttons, toolkit::MessageButtons::kOkCancel);
    EXPECT_EQ(box.icon, toolkit::MessageIcon::kExclamation);
  }

  ExpectProductInstalled(installation, true);
  EXPECT_EQ(installation.ReadFile("C:\\WINDOWS\\uninst-vk.exe"), "uninstaller stand-in\r\n");
  // It is started as a program once the run is rolled back.
  EXPECT_EQ(::access(installation.HostPath("C:\\WINDOWS\\uninst-vk.exe").c_str(), X_OK), 0);
  ExpectOnlyTheLogLeft(installation);
  EXPECT_FALSE(installation.ReadFile("C:\\temp\\vmk.bmp").has_value());
  ExpectRegistered(installation);
  ExpectGroup(installation, {"Sample Viewer"});
  ExpectGolden(mode.golden, LogWithCheckedStamps(installation));
  if (mode.medium.compression) {
    // Expanded files carry the product's times, from their archives.
    const auto time = fs::last_write_time(installation.HostPath(
        "C:\\Applications\\Viewer\\samples\\sample2.smv"));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::file_clock::to_sys(time).time_since_epoch())
                  .count(),
              kProductTime + 6);
  }

  // The registry file went to the registry editor; the ReadMe copy to the
  // viewer when its button was clicked.
  const std::string prefix = installation.Test().Machine().Prefix().string();
  const auto started = StartedProcesses(installation);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_TRUE(started[0].ends_with("reg import --prefix " + prefix + " " +
                                   (installation.Test().MediumFolder() / "zsys.re_").string()))
      << started[0];
  EXPECT_EQ(started[1], "xdg-open " + installation.HostPath("C:\\Applications\\Viewer\\setup\\"
                                                            "readme.txt").string());

  // The group's window came to the front and was put away for the dialog.
  platform::ShellWindows& windows = installation.Context().services.Windows();
  EXPECT_EQ(windows.GetForegroundWindow(), 0u);
}

// The label and gauges of a stored installation from the file phase on,
// each value as it changed: ProgressTotal is 1 + 3025 + 5496 bytes, every
// block read counts its 2048 bytes, and the last block of a file keeps the
// step gauge where it stood.
TEST(WholeInstallation, GaugesFollowTheBlocksAndSteps) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.HandOver();
  installation.User().Click("complete", "Btn_complete");
  ASSERT_EQ(installation.Run(), 0);
  const auto& progress = installation.Backend().Progress();
  const auto from = std::find(progress.begin(), progress.end(), "Lbl_o Copying");
  ASSERT_NE(from, progress.end());
  EXPECT_EQ(std::vector<std::string>(from, progress.end()),
            (std::vector<std::string>{
                "Lbl_o Copying", "Lbl_o Copying viewer.exe", "Pr_o 0", "Pr_o 68", "Pr_u 25",
                "Pr_u 48", "Lbl_o Copying notes.txt", "Pr_o 0", "Pr_u 71",
                "Lbl_o Copying sample1.smv", "Pr_u 94", "Lbl_o Copying sample2.smv", "Pr_o 50",
                "Pr_u 100", "Lbl_o Copying sample3.smv", "Pr_o 0", "Pr_o 100", "Pr_o 0",
                "Lbl_o Registering file types", "Pr_o 100", "Pr_u 98", "Pr_o 0",
                "Lbl_o Creating the group", "Pr_o 100", "Pr_u 99", "caption ", "Pr_u 100"}));
}

INSTANTIATE_TEST_SUITE_P(
    Media, InstallationModes,
    ::testing::Values(
        ModeCase{"stored", {}, false, "stored.log"},
        ModeCase{"compressed", {.compression = compress::MethodKind::mkLZH}, false,
                 "compressed.log"},
        ModeCase{"stored-on-disks",
                 {.volumeSize = 4000, .layout = media::DiskLayout::kFolderPerDisk}, true,
                 "stored.log"},
        ModeCase{"compressed-on-disks",
                 {.compression = compress::MethodKind::mkLZH,
                  .volumeSize = 2500,
                  .layout = media::DiskLayout::kFolderPerDisk},
                 true, "compressed.log"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace vk::install::testing

namespace vk::install::testing {
namespace {

// Running from the medium copies nothing: file types and items point at
// the medium's programs, every item of [prggrp_run] is made, keys or not.
TEST(WholeInstallation, RunFromTheMediumCopiesNothing) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.HandOver(HandOverChoices{.runFromMedium = true});
  installation.User().Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());

  EXPECT_FALSE(installation.ReadFile("C:\\Applications\\Viewer\\bin\\viewer.exe"));
  EXPECT_FALSE(fs::exists(installation.HostPath("C:\\Applications\\Viewer\\bin")));
  ExpectOnlyTheLogLeft(installation);
  platform::Registry& registry = installation.Context().registry;
  EXPECT_EQ(StringValue(registry, HKEY_CLASSES_ROOT, "smvautofile\\DefaultIcon"),
            "D:\\bin\\viewer.exe,1");
  EXPECT_EQ(StringValue(registry, HKEY_CLASSES_ROOT, "smvautofile\\shell\\open\\command"),
            "D:\\bin\\viewer.exe %1");
  ExpectGroup(installation, {"Sample Viewer", "[unbenannt_2]"});
  // No item of a normal installation was queued, so nothing is waited for.
  EXPECT_FALSE(installation.State().GroupItemsCreated);
  ExpectGolden("from-medium.log", LogWithCheckedStamps(installation));
}

// A cancelled disk prompt shows the abort dialog and ends the pass,
// whatever the user answers there.
TEST(WholeInstallation, CancelledDiskPromptEndsThePass) {
  for (const bool terminate : {true, false}) {
    SCOPED_TRACE(terminate ? "terminate" : "cancel in the abort dialog");
    Installation installation;
    PutSampleProduct(installation);
    installation.BuildMedium({.volumeSize = 4000, .layout = media::DiskLayout::kFolderPerDisk});
    installation.HandOver();
    installation.User().Answer(ModalResult::kCancel, "Please insert disk\"2\".");
    if (terminate) {
      installation.User().Click("abbruch", "Btn_terminate");
    } else {
      // The run stays idle; its exit button then leads out.
      installation.User()
          .Click("abbruch", "Btn_cancel")
          .Click("copying", "Btn_exit")
          .Click("abbruch", "Btn_terminate");
    }
    EXPECT_EQ(installation.Run(), 0);
    EXPECT_TRUE(installation.User().Finished());
    EXPECT_EQ(installation.Backend().MessageBoxes().size(), 1u);
    // sample2.smv, the fourth file, was being copied.
    EXPECT_EQ(installation.State().Run.FilesRecorded, 4);
    platform::TIniFile log(installation.Test().Files(),
                           "C:\\Applications\\Viewer\\setup\\uninst.log");
    EXPECT_EQ(log.ReadInteger("files", "total", -1), 5);
    EXPECT_FALSE(log.SectionExists("sysreg"));
    EXPECT_TRUE(installation.State().RollbackRequested);
  }
}

}  // namespace
}  // namespace vk::install::testing
