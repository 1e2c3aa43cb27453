// The wizard by keyboard: Escape on the controls that have the handler,
// Enter through the default button, Tab, Space and the arrow keys on every
// page; the exit button; and the hand-over to the installation run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "tests/wizard/wizard_run.h"

namespace vk::wizard::testing {
namespace {

using ::testing::ElementsAre;
using toolkit::ModalResult;
using toolkit::TApplication;

constexpr const char* kTwoTypes =
    "[software]\r\no_standard=1\r\no_custom=1\r\nOpt1_name=Program\r\nOpt1_standard=1\r\n"
    "Opt1_custom=1\r\nOpt1_prgitem=1\r\nOpt1_space=4000\r\nOpt2_name=Examples\r\nOpt2_custom=1\r\n"
    "Opt2_space=2000\r\nOpt1_locked=0\r\n";

class WizardKeys : public WizardRun {
 protected:
  void Press(const std::string& control, std::uint16_t key) {
    User().PressKey("leader", control, key);
  }
  // Whether the abort confirmation came up, noted and declined.
  void ExpectAbortConfirmation() {
    DeclineAbort();
    User().Do("note", [this](TApplication&) { ++confirmations; });
  }
  int confirmations = 0;
};

TEST_F(WizardKeys, EscapeAsksToAbortOnTheControlsWithTheHandlerOnly) {
  Describe(kTwoTypes);
  Press("Btn_weiter", toolkit::kKeyEscape);
  ExpectAbortConfirmation();
  Next();
  Press("Edt_verz", toolkit::kKeyEscape);
  ExpectAbortConfirmation();
  Press("Btn_folder", toolkit::kKeyEscape);  // no handler: nothing
  Next();
  Press("cf_standard", toolkit::kKeyEscape);  // no handler: nothing
  Press("Btn_back", toolkit::kKeyEscape);
  ExpectAbortConfirmation();
  Pick("cf_custom");
  Next();
  Press("Opt_2", toolkit::kKeyEscape);
  ExpectAbortConfirmation();
  Next();
  Press("Edt_prggroup", toolkit::kKeyEscape);
  ExpectAbortConfirmation();
  Note();
  RunScript();
  EXPECT_EQ(confirmations, 5);
  EXPECT_THAT(notes, ElementsAre("5 Ebn_prggroup l34 back")) << "a declined abort changes nothing";
  EXPECT_EQ(backend.FormsWith(toolkit::headless::WindowEventKind::kModalStarted).size(), 6u)
      << "the wizard and five abort confirmations";
}

// Tab goes round the page's controls and the buttons (Back, Next, Exit);
// after a page change Next has the focus.
TEST_F(WizardKeys, EveryPageCanBeWalkedByKeyboardAlone) {
  Describe(kTwoTypes);
  Press("", toolkit::kKeyReturn);  // welcome: Next has the focus
  Note();
  Press("", toolkit::kKeyTab);  // Exit
  Press("", toolkit::kKeyTab);  // round to the folder field
  User().Do("type a folder", [this](TApplication&) {
    EXPECT_TRUE(Leader().Edt_verz->Focused());
    Leader().Edt_verz->SetText("D:\\Viewer");
  });
  Press("", toolkit::kKeyReturn);  // Enter in the field presses Next
  Note();
  Press("", toolkit::kKeyTab);   // Exit
  Press("", toolkit::kKeyTab);   // the selected type's button
  Press("", toolkit::kKeyDown);  // the arrow selects the next type shown
  Note();
  User().Do("look at the types", [this](TApplication&) {
    EXPECT_TRUE(Leader().cf_custom->Checked());
    EXPECT_TRUE(Leader().cf_custom->Focused());
  });
  Press("", toolkit::kKeyUp);
  Press("", toolkit::kKeyUp);  // round to the last one shown
  User().Do("look at the types",
            [this](TApplication&) { EXPECT_TRUE(Leader().cf_custom->Checked()); });
  Press("", toolkit::kKeyReturn);  // Next from the radio button
  Note();
  Press("", toolkit::kKeyTab);    // Exit
  Press("", toolkit::kKeyTab);    // the first box
  Press("", toolkit::kKeyTab);    // the second
  Press("", toolkit::kKeySpace);  // untick Examples
  User().Do("look at the boxes", [this](TApplication&) {
    EXPECT_TRUE(Leader().Opt[0]->Checked());
    EXPECT_FALSE(Leader().Opt[1]->Checked());
  });
  Press("", toolkit::kKeyReturn);
  Note();
  Press("", toolkit::kKeyReturn);  // the group field keeps its text
  Note();
  // Shift+Tab to Back; Enter presses the focused button, not the default.
  User().PressKey("leader", "", toolkit::kKeyTab, toolkit::kShiftShift);
  Press("", toolkit::kKeyReturn);
  Note();
  RunScript();
  EXPECT_THAT(notes, ElementsAre("2 Ebn_folder l31", "3 Ebn_configuration l32 back",
                                 "3 Ebn_configuration l32 back", "4 Ebn_components l33 back",
                                 "5 Ebn_prggroup l34 back", "6 Ebn_start l35 back",
                                 "5 Ebn_prggroup l34 back"));
  EXPECT_EQ(state.Choices.ComponentChosen, (ComponentFlags{true, false}));
  EXPECT_EQ(state.Choices.TargetDriveNumber, 4);
}

TEST_F(WizardKeys, ExitEndsTheProgramWhenTheUserConfirms) {
  Describe(kTwoTypes);
  Next();
  Click("Btn_exit");
  DeclineAbort();
  Note();
  Click("Btn_exit");
  ConfirmAbort();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(notes, ElementsAre("2 Ebn_folder l31"));
  EXPECT_FALSE(state.RunStarted);
}

class HandOver : public WizardRun {};

TEST_F(HandOver, StoresTheChoicesHidesTheWizardAndShowsTheRunModally) {
  Describe(std::string(kTwoTypes) + "[main]\r\ninfo=info.bmp\r\ntext=Enjoy\r\nlogo=logo.bmp\r\n");
  WriteMediumFile("info.bmp", vk::testing::SolidBitmap(10, 10, 0xFFFFFF));
  WriteMediumFile("logo.bmp", vk::testing::SolidBitmap(10, 10, 0xFFFFFF));
  Next();
  Next();
  Pick("cf_custom");
  Next();
  Next();
  Next();
  Next();
  User().Do("look at the windows", [this](TApplication& application) {
    EXPECT_FALSE(Leader().Visible());
    EXPECT_TRUE(application.FindForm("copying")->Modal());
    app::Tmain& backdrop = *windows.main;
    EXPECT_TRUE(backdrop.i4->Visible());
    EXPECT_TRUE(backdrop.Lbl_4->Visible());
    EXPECT_FALSE(backdrop.i3->Visible());
    EXPECT_FALSE(backdrop.Lbl_1->Visible());
  });
  RunScript();
  EXPECT_EQ(state.Choices.ProgressTotal, 6001) << "1 + the chosen components' sizes";
  EXPECT_EQ(state.TargetFolder, "C:\\Applications\\New");
  EXPECT_EQ(state.ProgramGroup, "");
  EXPECT_EQ(state.Choices.ComponentChosen, (ComponentFlags{true, true}));
  EXPECT_TRUE(state.Choices.TakeCustom);
  EXPECT_FALSE(state.Choices.RunFromMedium);
}

}  // namespace
}  // namespace vk::wizard::testing
