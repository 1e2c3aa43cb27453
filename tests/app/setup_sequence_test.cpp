// The entry point: the seven windows in their order, the loading window,
// the hand-on to the wizard, and the two start-up failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/main_form.h"
#include "app/trailer_form.h"
#include "tests/support/setup_run.h"
#include "tests/support/temporary_folder.h"
#include "tools/setup/run_setup.h"

namespace vk::app::testing {
namespace {

using vk::testing::kAcceptedHeader;
using vk::testing::SetupRun;
using vk::testing::WatchingBackend;

using toolkit::ModalResult;
using toolkit::headless::WindowEvent;
using toolkit::headless::WindowEventKind;
using ::testing::ElementsAre;

class SetupSequence : public SetupRun {
 protected:
  // Where the first event of kind for form stands in the recording.
  std::ptrdiff_t IndexOf(WindowEventKind kind, const std::string& form) {
    const auto& events = backend.WindowEvents();
    auto found = std::find(events.begin(), events.end(), WindowEvent{kind, form});
    EXPECT_NE(found, events.end()) << ToString(kind) << " " << form;
    return found - events.begin();
  }
};

TEST_F(SetupSequence, CreatesTheSevenWindowsInTheirOrder) {
  WriteSetupInf();
  EXPECT_EQ(RunAndLook([] {}), 0);
  EXPECT_THAT(backend.FormsWith(WindowEventKind::kCreated),
              ElementsAre("main", "trailer", "abbruch", "leader", "copying", "complete",
                          "dlg_folder"));
}

TEST_F(SetupSequence, TheLoadingWindowShowsWhileTheWizardIsBuiltThenTheBackdropShowsTheWizard) {
  WriteSetupInf();
  EXPECT_EQ(RunAndLook([] {}), 0);
  // The loading window is up before the wizard is built and gone before
  // the backdrop appears; the backdrop's activation starts the wizard.
  EXPECT_LT(IndexOf(WindowEventKind::kShown, "trailer"), IndexOf(WindowEventKind::kCreated, "leader"));
  EXPECT_LT(IndexOf(WindowEventKind::kCreated, "dlg_folder"), IndexOf(WindowEventKind::kShown, "main"));
  EXPECT_LT(IndexOf(WindowEventKind::kHidden, "trailer"), IndexOf(WindowEventKind::kShown, "main"));
  EXPECT_LT(IndexOf(WindowEventKind::kActivated, "main"),
            IndexOf(WindowEventKind::kModalStarted, "leader"));
  EXPECT_THAT(backend.FormsWith(WindowEventKind::kModalStarted), ElementsAre("leader"));
  EXPECT_THAT(backend.FormsWith(WindowEventKind::kShown), ElementsAre("trailer", "main", "leader"));
}

TEST_F(SetupSequence, TheLoadingWindowReadsItsTextsAndItsBarRisesToTheEnd) {
  WriteSetupInf();
  EXPECT_EQ(RunAndLook([this] {
              EXPECT_EQ(windows.trailer->Lbl->Caption(), "velmor-kit loading data.");
              EXPECT_EQ(windows.trailer->Lbl_wait->Caption(), "Please wait...");
              EXPECT_EQ(windows.trailer->pr_load->Position(), 100);
              EXPECT_FALSE(windows.trailer->Visible());
            }),
            0);
  // Uncompressed and without pictures the bar jumps through its milestones.
  EXPECT_THAT(backend.LoadingBarPositions(), ElementsAre(7, 15, 35, 65, 90, 100));
}

TEST_F(SetupSequence, EachWindowHasItsCaptionAndClientSize) {
  WriteSetupInf();
  RunAndLook([this] {
    struct Expected {
      toolkit::TForm* form;
      std::string caption;
      int width, height;
    };
    const Expected expected[] = {
        {windows.trailer, "Setup", 256, 81},
        {windows.abbruch, "Velmor-kit", 287, 83},
        // Without a wizard picture the wizard is 150 pixels narrower.
        {windows.leader, "Welcome to the Sample Viewer setup", 311, 310},
        {windows.copying, "", 398, 97},
        {windows.complete, "velmor-kit", 312, 101},
        {windows.dlg_folder, "Choose a folder", 320, 206},
    };
    for (const Expected& window : expected) {
      SCOPED_TRACE(window.form->Name());
      EXPECT_EQ(window.form->Caption(), window.caption);
      EXPECT_EQ(window.form->ClientWidth(), window.width);
      EXPECT_EQ(window.form->ClientHeight(), window.height);
    }
    EXPECT_EQ(windows.main->Caption(), "SETUP-Assistent");
    EXPECT_TRUE(windows.leader->Modal());
    EXPECT_EQ(toolkit::Application().Title(), "Setup");
    EXPECT_EQ(toolkit::Application().MainForm(), windows.main);
  });
}

TEST_F(SetupSequence, OnlyTheBackdropsFirstActivationShowsTheWizard) {
  WriteSetupInf("[main]\r\nshow=0\r\n");
  RunAndLook([this] {
    // The user restores the minimised backdrop while the wizard runs.
    windows.main->SetWindowState(toolkit::TWindowState::kNormal);
    windows.main->OnActivate(*windows.main);
    EXPECT_EQ(windows.main->WindowState(), toolkit::TWindowState::kNormal);
    EXPECT_TRUE(windows.leader->Modal());
  });
  EXPECT_TRUE(backend.MessageBoxes().empty());
  EXPECT_THAT(backend.FormsWith(WindowEventKind::kModalStarted), ElementsAre("leader"));
}

TEST_F(SetupSequence, TheStartUpReadFillsTheState) {
  WriteSetupInf("[directories]\r\nd0=C:\\Applications\\Viewer\r\n[software]\r\nprggrp=Viewer\r\n");
  RunAndLook([this] {
    EXPECT_EQ(state.SourceFolder, "D:\\") << "a program at the medium's root";
    EXPECT_EQ(state.TargetFolder, "C:\\Applications\\Viewer");
    EXPECT_EQ(state.ProgramGroup, "Viewer");
    EXPECT_TRUE(state.DescriptionLoaded);
    EXPECT_FALSE(state.GroupItemsCreated);
    EXPECT_EQ(state.Choices.WizardStep, 1);
    ASSERT_NE(state.StartReader, nullptr);
  });
}

TEST_F(SetupSequence, EndingTheProgramClearsTheWindowReferences) {
  WriteSetupInf();
  EXPECT_EQ(RunAndLook([] {}), 0);
  EXPECT_EQ(windows.main, nullptr);
  EXPECT_EQ(windows.leader, nullptr);
  EXPECT_EQ(windows.dlg_folder, nullptr);
  EXPECT_THAT(backend.FormsWith(WindowEventKind::kDestroyed),
              ElementsAre("dlg_folder", "complete", "copying", "leader", "abbruch", "trailer",
                          "main"));
}

struct StartUpFailure {
  const char* name;
  const char* setupInf;  // null: no setup.inf at all
  const char* message;
};

class SetupStartUpFailure : public SetupRun,
                            public ::testing::WithParamInterface<StartUpFailure> {};

TEST_P(SetupStartUpFailure, ShowsOnlyItsMessageAndEndsWithExitCodeZero) {
  if (GetParam().setupInf != nullptr) WriteMediumFile("setup.inf", GetParam().setupInf);
  backend.User().Answer(ModalResult::kOk);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  const auto& box = backend.MessageBoxes()[0];
  EXPECT_EQ(box.text, GetParam().message);
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.icon, toolkit::MessageIcon::kError);
  EXPECT_EQ(box.buttons, toolkit::MessageButtons::kOk);
  // No other window was made, none was shown.
  EXPECT_THAT(backend.FormsWith(WindowEventKind::kCreated), ElementsAre("main"));
  EXPECT_TRUE(backend.FormsWith(WindowEventKind::kShown).empty());
}

// setup opens its machine read-only: a start that ends with its message
// makes nothing in the prefix, one that goes on prepares it first.
TEST(SetupMachine, IsPreparedOnlyOnceSetupInfHasBeenRead) {
  for (const bool accepted : {false, true}) {
    SCOPED_TRACE(accepted ? "setup.inf accepted" : "setup.inf missing");
    vk::testing::TestMachine test(platform::MachineOpening::kReadOnly);
    vk::testing::TestContext context(test);
    if (accepted) vk::testing::WriteFile(test.MediumFolder() / "setup.inf", kAcceptedHeader);
    WatchingBackend backend;
    backend.SetScreenSize(1024, 768);
    if (accepted) {
      backend.User().Do("end", [](toolkit::TApplication& application) { application.Terminate(); });
    } else {
      backend.User().Answer(ModalResult::kOk);
    }
    toolkit::TApplication application(backend);
    EXPECT_EQ(setup::RunSetup(application, context.Context()), 0);
    EXPECT_EQ(std::filesystem::exists(test.Root() / "prefix"), accepted);
    EXPECT_EQ(std::filesystem::is_directory(test.DriveC() / "temp"), accepted);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , SetupStartUpFailure,
    ::testing::Values(
        StartUpFailure{"Missing", nullptr,
                       "File setup.inf not found.\rAsk your software-distributor for help."},
        StartUpFailure{"Version3",
                       "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=3\r\nsubversion=0\r\n",
                       "There is a conflict with version of file setup.inf.\r"
                       "Ask your software-distributor for help."},
        StartUpFailure{"NameInOtherCase",
                       "[velmor-kit]\r\nversionname=Velmor-Kit\r\nversion=2\r\nsubversion=0\r\n",
                       "There is a conflict with version of file setup.inf.\r"
                       "Ask your software-distributor for help."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::app::testing
