// Whole installations driven through the wizard's pages as a user would,
// on a medium made by the media builder: to the completion dialog with a
// component left out, aborted on the components page, and a run that stops
// on the way and hands the user back to the wizard.

#include "tests/support/installation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/undo_record.h"
#include "platform/files/file_system.h"
#include "platform/files/ini_file.h"
#include "tests/support/registry_value.h"
#include "tests/support/setup_run.h"
#include "tests/support/temporary_folder.h"
#include "wizard/install_types.h"

namespace vk::wizard::testing {
namespace {

namespace fs = std::filesystem;
using toolkit::ModalResult;
using vk::testing::Installation;

// A program (with a menu item, a file type and a registry key) and its
// examples, a component of their own.
constexpr const char* kProductSections =
    "[software]\r\nname=Sample Viewer\r\nprggrp=Sample Viewer\r\no_standard=1\r\no_custom=1\r\n"
    "Opt1_name=Program\r\nOpt1_standard=1\r\nOpt1_custom=1\r\nOpt1_prgitem=1\r\n"
    "Opt2_name=Examples\r\nOpt2_custom=1\r\n"
    "[directories]\r\nd0=C:\\Applications\\Viewer\r\nd1_1=\\bin\\\r\n"
    "[Option_1]\r\nf1=viewer.exe\r\nd1=1\r\nf2=notes.txt\r\n"
    "[Option_2]\r\nfolder1=samples\r\n"
    "[prggrp]\r\ntotal=1\r\no1=1\r\nf1=bin\\viewer.exe\r\np1=Sample Viewer\r\n"
    "[sysreg]\r\ntotal=1\r\nk1=2\r\np1=Software\\Sample\\Viewer\r\ne1=Path\r\n"
    "b1=C:\\Applications\\Viewer\r\n";

// A pattern that compresses poorly, so that the data spread over volumes.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t seed = 7;
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

class WizardInstallation : public ::testing::Test {
 protected:
  WizardInstallation() {
    installation.PutProductFile("bin/viewer.exe", Pattern(3000));
    installation.PutProductFile("notes.txt", "Notes.\r\n");
    installation.PutProductFile("samples/sample1.smv", Pattern(5000));
    installation.WriteTemplate(kProductSections);
    // More than the components need, whatever the host's disk holds.
    installation.Faults().freeSpace = std::int64_t{1} << 40;
  }
  void Next() { installation.User().Click("leader", "Btn_weiter"); }
  // Welcome, folder, the custom type and the components page.
  void ToTheComponents() {
    Next();
    Next();
    installation.User().Pick("leader", "cf_custom");
    Next();
  }
  bool Installed(const std::string& relative) {
    return installation.Test().Files().FileExists("C:\\Applications\\Viewer\\" + relative);
  }
  // The desktop files of the machine's menu entries.
  std::vector<fs::path> MenuEntries() {
    std::vector<fs::path> entries;
    const fs::path applications = installation.Test().Root() / "xdg-data" / "applications";
    if (!fs::exists(applications)) return entries;
    for (const auto& entry : fs::recursive_directory_iterator(applications)) {
      if (entry.path().extension() == ".desktop") entries.push_back(entry.path());
    }
    return entries;
  }

  Installation installation;
};

TEST_F(WizardInstallation, ThroughEveryPageWithAComponentLeftOut) {
  installation.BuildMedium();
  ToTheComponents();
  installation.User().Click("leader", "Opt_2");  // leave the examples out
  Next();
  installation.User().Type("leader", "Edt_prggroup", "Sample Viewer");
  Next();
  Next();  // the hand-over: the run, then the completion dialog
  installation.User().Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  EXPECT_TRUE(installation.Backend().MessageBoxes().empty());

  EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\bin\\viewer.exe"), Pattern(3000));
  EXPECT_TRUE(Installed("notes.txt"));
  EXPECT_FALSE(Installed("samples\\sample1.smv")) << "the component left out";
  EXPECT_EQ(vk::testing::StringValue(installation.Context().registry, platform::HKEY_CURRENT_USER,
                                     "Software\\Sample\\Viewer", "Path"),
            "C:\\Applications\\Viewer");
  const std::vector<fs::path> entries = MenuEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_THAT(vk::testing::ReadFile(entries[0]), ::testing::HasSubstr("Name=Sample Viewer"));
  EXPECT_EQ(installation.State().ProgramGroup, "Sample_Viewer");
  EXPECT_EQ(installation.State().Choices.ComponentChosen, (ComponentFlags{true, false}));
}

TEST_F(WizardInstallation, AbortedOnTheComponentsPageLeavesTheMachineAlone) {
  installation.BuildMedium();
  ToTheComponents();
  installation.User().Click("leader", "Btn_exit");
  installation.User().Click("abbruch", "Btn_terminate");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  EXPECT_FALSE(installation.Test().Files().DirectoryExists("C:\\Applications"));
  EXPECT_FALSE(installation.State().RunStarted);
  EXPECT_FALSE(installation.State().RollbackRequested);
  EXPECT_TRUE(MenuEntries().empty());
}

// In compressed mode the backdrop tiles the picture the wizard expanded to
// C:\temp\vmk.bmp while the run goes on; the log names it, so that a
// rollback after a kill takes it away, and the completion deletes it.
TEST_F(WizardInstallation, TheExpandedBackdropIsInTheLogAndGoesAtTheEnd) {
  installation.PutTemplateFile("back.bmp", vk::testing::SolidBitmap(32, 32, 0x336699));
  installation.WriteTemplate(std::string(kProductSections) + "[main]\r\nback=back.bmp\r\n");
  installation.BuildMedium({.compression = compress::MethodKind::mkLZH});
  Next();
  Next();
  Next();  // the standard type
  Next();
  Next();  // the hand-over
  installation.User().Do("look at the temporary picture", [this](toolkit::TApplication&) {
    EXPECT_TRUE(installation.Test().Files().FileExists(core::kTemporaryPicture));
  });
  installation.User().Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_FALSE(installation.Test().Files().FileExists(core::kTemporaryPicture));
  platform::TIniFile log(installation.Test().Files(),
                         "C:\\Applications\\Viewer\\setup\\uninst.log");
  const core::UndoRecords undo = core::ReadUndoRecords(log);
  EXPECT_TRUE(std::any_of(undo.records.begin(), undo.records.end(), [](const core::UndoRecord& r) {
    return r.kind == core::UndoKind::kCreated && r.path == core::kTemporaryPicture;
  }));
}

// A run that stops (here on a disk prompt the user cancels) and an abort
// the user declines leave the run idle; its exit button, declined again,
// closes it, and the wizard comes back on its start page instead of
// leaving nothing on the screen. Exit there rolls the run back.
TEST_F(WizardInstallation, AStoppedRunHandsTheUserBackToTheWizard) {
  installation.BuildMedium({.volumeSize = 4000, .layout = media::DiskLayout::kFolderPerDisk});
  ToTheComponents();
  Next();
  Next();
  Next();
  installation.User().Answer(ModalResult::kCancel, "Please insert disk");
  installation.User().Click("abbruch", "Btn_cancel");  // the run stays idle
  installation.User().Click("copying", "Btn_exit");
  installation.User().Click("abbruch", "Btn_cancel");  // the run's window closes
  installation.User().Do("look at the wizard", [this](toolkit::TApplication& application) {
    EXPECT_TRUE(application.FindForm("leader")->Visible());
    EXPECT_FALSE(application.FindForm("copying")->Visible());
    EXPECT_EQ(installation.State().Choices.WizardStep, 6);
  });
  installation.User().Click("leader", "Btn_exit");
  installation.User().Click("abbruch", "Btn_terminate");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  EXPECT_TRUE(installation.State().RollbackRequested);
}

}  // namespace
}  // namespace vk::wizard::testing
