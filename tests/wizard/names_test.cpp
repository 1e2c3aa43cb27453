// The folder and group pages in the running wizard: what a rejection shows,
// what the field holds after it and what Back does; the folder browse
// dialog's OK and Cancel; and what the hand-over takes from the fields.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"
#include "tests/wizard/wizard_run.h"
#include "wizard/folder_dialog.h"

namespace vk::wizard::testing {
namespace {

using ::testing::ElementsAre;
using toolkit::ModalResult;

// One standard component that brings program items, a program group and a default folder, the
// lines joined by CRLF. Only the standard type is offered, so an accepted folder leads straight to
// the group page (5). The folder field starts out holding C:\Applications\Viewer.
constexpr const char* kStandardWithItems =
    "[software]\r\no_standard=1\r\nOpt1_name=Program\r\nOpt1_standard=1\r\nOpt1_prgitem=1\r\n"
    "prggrp=Sample Viewer\r\n[directories]\r\nd0=C:\\Applications\\Viewer\r\n";

// One typed folder per case. Message is the expected box text, field is the field's text after
// Next, and where is the one note then taken: page number, panel, caption, and "back" when Back is
// enabled.
struct FolderPageCase {
  const char* name;
  const char* typed;
  const char* message;  // empty: accepted
  const char* field;    // what the field holds after Next
  const char* where;
};

class FolderPage : public WizardRun, public ::testing::WithParamInterface<FolderPageCase> {};

// The steps are only queued here and are played by RunScript in order: welcome to folder page,
// typing, Next, the rejection's OK, the note, then the look at the field.
TEST_P(FolderPage, ChecksTheFolderOnNext) {
  const FolderPageCase& c = GetParam();
  Describe(kStandardWithItems);
  Next();
  Type("Edt_verz", c.typed);
  Next();
  // An answer is scripted only when a box is expected; an accepted folder needs none.
  if (*c.message) Answer(ModalResult::kOk);
  Note();
  User().Do("look at the field",
            [this, &c](toolkit::TApplication&) { EXPECT_EQ(Leader().Edt_verz->Text(), c.field); });
  RunScript();
  EXPECT_THAT(notes, ElementsAre(c.where));
  if (!*c.message) {
    EXPECT_TRUE(backend.MessageBoxes().empty());
    return;
  }
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  const auto& box = backend.MessageBoxes()[0];
  EXPECT_EQ(box.text, c.message);
  EXPECT_EQ(box.caption, "velmor-kit");
  EXPECT_EQ(box.buttons, toolkit::MessageButtons::kOk);
  EXPECT_EQ(box.icon, toolkit::MessageIcon::kInformation);
}

INSTANTIATE_TEST_SUITE_P(
    , FolderPage,
    ::testing::Values(FolderPageCase{"Accepted", " c:\\My Viewer\\ ", "", "c:\\My_Viewer\\",
                                     "5 Ebn_prggroup l34 back"},
                      // The field keeps what the user typed, and Back is disabled.
                      FolderPageCase{"ForbiddenCharacter", " C:\\Viewer?", "l2\r? * | \" < >\rl3",
                                     " C:\\Viewer?", "2 Ebn_folder l31"},
                      // Without a drive Back stays enabled; the field shows the cleaned text.
                      FolderPageCase{"NoDrive", " My Viewer", "l4\rl3", "My_Viewer",
                                     "2 Ebn_folder l31 back"},
                      FolderPageCase{"DriveOnly", "C:", "l4\rl3", "C:", "2 Ebn_folder l31 back"},
                      FolderPageCase{"ServerAndShare", "\\\\server\\share\\viewer", "l5\rl3",
                                     "\\\\server\\share\\viewer", "2 Ebn_folder l31"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder without a drive is refused with Back left enabled, yet pressing Back then still leaves
// the wizard on the folder page.
TEST_F(WizardRun, BackDoesNothingOnTheFolderPageEvenWhenEnabled) {
  Describe(kStandardWithItems);
  Next();
  Type("Edt_verz", "Viewer");
  Next();
  Answer(ModalResult::kOk, "l4");
  Back();
  Note();
  RunScript();
  EXPECT_THAT(notes, ElementsAre("2 Ebn_folder l31 back"));
}

// Both pages clean their text before handing it over. "  c:\Sample Apps\Viewer\" becomes
// c:\Sample_Apps\Viewer\. " Sample Viewer?" becomes Sample_Viewer_, the question mark refused on
// the folder page but replaced here. Drive C: is counted as number 3.
TEST_F(WizardRun, HandsOverTheCheckedFolderAndGroup) {
  Describe(kStandardWithItems);
  Next();
  Type("Edt_verz", "  c:\\Sample Apps\\Viewer\\");
  Next();
  Type("Edt_prggroup", " Sample Viewer?");
  Next();
  Note();
  Next();  // the hand-over: the wizard hides and the run's window shows
  // Runs after the hand-over: the wizard must be hidden and the copying form shown modally.
  User().Do("look at the hand-over", [this](toolkit::TApplication& application) {
    EXPECT_FALSE(Leader().Visible());
    EXPECT_TRUE(application.FindForm("copying")->Modal());
  });
  RunScript();
  EXPECT_THAT(notes, ElementsAre("6 Ebn_start l35 back"));
  EXPECT_EQ(state.TargetFolder, "c:\\Sample_Apps\\Viewer\\") << "the trailing backslash stays";
  EXPECT_EQ(state.ProgramGroup, "Sample_Viewer_");
  EXPECT_EQ(state.Choices.TargetDrive, "C:");
  EXPECT_EQ(state.Choices.TargetDriveNumber, 3);
}

struct GroupPageCase {
  const char* typed;
  const char* message;  // empty: accepted
  const char* field;
  const char* where;
};

// The cases run one after another on the same group page. Each refusal keeps the wizard there with
// the typed text, so the next case types over it. The empty last case is accepted without a box
// and moves to the start page, leaving two boxes in all.
TEST_F(WizardRun, GroupPageRefusesTheElevenCharactersWithTheirList) {
  const GroupPageCase cases[] = {
      {"Viewer (32 bit)", "l6\r- / ( ) ; : , | \" < >\rl3", "Viewer (32 bit)",
       "5 Ebn_prggroup l34 back"},
      {"Sample-Viewer", "l6\r- / ( ) ; : , | \" < >\rl3", "Sample-Viewer",
       "5 Ebn_prggroup l34 back"},
      {"", "", "", "6 Ebn_start l35 back"},
  };
  Describe(kStandardWithItems);
  // The first Next reaches the folder page; the second accepts the described default folder and
  // reaches the group page.
  Next();
  Next();
  for (const GroupPageCase& c : cases) {
    Type("Edt_prggroup", c.typed);
    Next();
    if (*c.message) Answer(ModalResult::kOk, c.message);
    Note();
    User().Do("look at the field", [this, &c](toolkit::TApplication&) {
      EXPECT_EQ(Leader().Edt_prggroup->Text(), c.field);
    });
  }
  RunScript();
  EXPECT_THAT(notes, ElementsAre(cases[0].where, cases[1].where, cases[2].where));
  ASSERT_EQ(backend.MessageBoxes().size(), 2u);
  EXPECT_EQ(backend.MessageBoxes()[0].caption, "velmor-kit");
  EXPECT_EQ(backend.MessageBoxes()[0].icon, toolkit::MessageIcon::kInformation);
}

// Creates folders on the test's drive C: in mixed case, so a pick made in lower case shows which
// case the dialog hands back.
class FolderDialog : public WizardRun {
 protected:
  void SetUp() override {
    Describe(kStandardWithItems);
    // Folders of drive C: as the machine holds them, in their own case.
    std::filesystem::create_directories(test.DriveC() / "Program Files" /
                                        "A Rather Long Folder Name Of The Viewer");
    std::filesystem::create_directories(test.DriveC() / "games");
  }
  // static_cast assumes the folder window is a Tdlg_folder.
  Tdlg_folder& Dialog() const { return static_cast<Tdlg_folder&>(*windows.dlg_folder); }
};

// OK puts the picked folder into the field in the case it has on disk. Reopening after typing
// another folder shows the last picked folder again. Cancel then leaves C:\Elsewhere in the field,
// which Next accepts on drive number 3.
TEST_F(FolderDialog, OkPutsTheWholeFolderIntoTheFieldAndKeepsItsPlace) {
  Next();
  Click("Btn_folder");
  User().PickDrive("dlg_folder", "DriveComboBox1", 'c');
  User().PickFolder("dlg_folder", "DirectoryListBox1",
                    "C:\\program files\\a rather long folder name of the viewer");
  User().Click("dlg_folder", "Btn_ok");
  User().Do("look at the field", [this](toolkit::TApplication&) {
    EXPECT_FALSE(Dialog().Visible());
    EXPECT_EQ(Leader().Edt_verz->Text(),
              "C:\\Program Files\\A Rather Long Folder Name Of The Viewer");
    // The label shows the path shortened to its width.
    EXPECT_NE(Dialog().Label1->Caption(), Leader().Edt_verz->Text());
  });
  Type("Edt_verz", "C:\\Elsewhere");
  Click("Btn_folder");
  User().Do("look at the dialog", [this](toolkit::TApplication&) {
    EXPECT_EQ(Dialog().DirectoryListBox1->Directory(),
              "C:\\Program Files\\A Rather Long Folder Name Of The Viewer")
        << "not set from the field";
  });
  User().Click("dlg_folder", "Btn_abbr");
  Next();
  Note();
  RunScript();
  EXPECT_EQ(state.Choices.TargetDriveNumber, 3);
  EXPECT_THAT(notes, ElementsAre("5 Ebn_prggroup l34 back"));
}

// Cancel after a pick, then Escape, both leave the described default folder in the field; the OK
// button keeps the caption &Ok.
TEST_F(FolderDialog, CancelAndEscapeLeaveTheFieldAlone) {
  Next();
  Click("Btn_folder");
  User().PickFolder("dlg_folder", "DirectoryListBox1", "C:\\games");
  User().Click("dlg_folder", "Btn_abbr");
  Click("Btn_folder");
  User().PressKey("dlg_folder", "DirectoryListBox1", toolkit::kKeyEscape);
  User().Do("look at the field", [this](toolkit::TApplication&) {
    EXPECT_EQ(Leader().Edt_verz->Text(), "C:\\Applications\\Viewer");
    EXPECT_EQ(Dialog().Caption(), "l9");
    EXPECT_EQ(Dialog().Btn_abbr->Caption(), "l11");
    EXPECT_EQ(Dialog().Btn_ok->Caption(), "&Ok");
  });
  RunScript();
}

}  // namespace
}  // namespace vk::wizard::testing
