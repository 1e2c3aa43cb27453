// The uninstaller with its windows, headless: the confirmation worded from
// the log's texts, the progress, the report; cancelling changes nothing.

#include <gtest/gtest.h>

#include "platform/toolkit/application.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/headless/headless_backend.h"
#include "tests/support/product_machine.h"
#include "uninstall/uninstaller_program.h"

namespace vk::testing {
namespace {

using toolkit::ModalResult;
using toolkit::TApplication;
using toolkit::headless::HeadlessBackend;
using toolkit::headless::WindowEventKind;

// Drives the interactive uninstaller against the product machine with a headless backend, whose
// scripted user plays the clicks set up before each call to Run.
class UninstallWindowsTest : public ::testing::Test, public ProductMachine {
 protected:
  // Runs the whole program, then reads what the confirm, progress and report forms show, so tests
  // check captions after the run has returned rather than while it runs.
  int Run() {
    TApplication application(backend_);
    const int code = uninstall::RunInteractiveUninstall(application, Context(), kLog);
    for (const char* name : {"confirm", "progress", "report"}) {
      if (auto* form = application.FindForm(name)) {
        captions_[name] = form->Caption();
        // Form captions and control captions share one map keyed by name, so a control name used
        // on two forms keeps the caption from the later form in the confirm, progress, report
        // order.
        for (auto* control : form->AllControls()) captions_[control->Name()] = control->Caption();
        if (auto* list = form->Find<toolkit::TListBox>("Lst_left")) {
          // Only a form that has Lst_left sets these, so a run without a report list leaves
          // listShown_ false and listed_ empty.
          listShown_ = list->Visible();
          listed_ = list->Items();
        }
        // gauge_ stays at -1 when no form has Pr_remove, which tells a missing gauge apart from
        // one left at zero.
        if (auto* gauge = form->Find<toolkit::TGauge>("Pr_remove")) gauge_ = gauge->Progress();
      }
    }
    return code;
  }

  HeadlessBackend backend_;
  std::map<std::string, std::string> captions_;
  std::vector<std::string> listed_;
  bool listShown_ = false;
  int gauge_ = -1;
};

TEST_F(UninstallWindowsTest, RemovesOnConfirmationAndReports) {
  const MachineSnapshot before = Snapshot();
  InstallProduct();
  backend_.User().Click("confirm", "Btn_remove").Click("report", "Btn_close");

  // Exit code 0 means everything was removed; the user script answers confirm with Remove, then
  // closes the report.
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(captions_["confirm"], "Sample Viewer Uninstall");  // l55
  EXPECT_EQ(captions_["Lbl_question"], "Do you want to remove Sample Viewer and all of its components?");
  EXPECT_EQ(captions_["Btn_remove"], "Remove");      // l60
  EXPECT_EQ(captions_["Btn_cancel"], "Cancel");      // l11
  EXPECT_EQ(captions_["Lbl_removing"], "Removing Sample Viewer...");  // l57
  EXPECT_EQ(captions_["Lbl_wait"], "Please wait...");                  // l10
  EXPECT_EQ(captions_["Lbl_result"], "Sample Viewer has been removed from your computer.");  // l58
  EXPECT_EQ(captions_["Btn_close"], "Exit Setup");  // l15
  EXPECT_FALSE(listShown_);
  // The gauge must reach 100 by the end of removal, not just move.
  EXPECT_EQ(gauge_, 100);
  // Each of the three forms is shown exactly once, in this order; a repeated or extra window would
  // fail here.
  EXPECT_EQ(backend_.FormsWith(WindowEventKind::kShown),
            (std::vector<std::string>{"confirm", "progress", "report"}));
  EXPECT_TRUE(SameMachine(before, Snapshot()));
}

TEST_F(UninstallWindowsTest, ListsWhatStayed) {
  InstallProduct();
  WriteMachineFile("C:\\Applications\\Viewer\\notes.txt", "mine now");
  backend_.User().Click("confirm", "Btn_remove").Click("report", "Btn_close");

  // One changed file is enough to turn the exit code to 1 and to show the list of what stayed.
  EXPECT_EQ(Run(), 1);

  EXPECT_EQ(captions_["Lbl_result"], "Some files could not be removed; you may delete them yourself.");  // l59
  EXPECT_TRUE(listShown_);
  EXPECT_EQ(LinesWith(listed_, "notes.txt: changed since the installation").size(), 1u);
}

// Cancel, Escape and the close box all leave the installation as it is.
TEST_F(UninstallWindowsTest, CancellingChangesNothing) {
  InstallProduct();
  const MachineSnapshot installed = Snapshot();
  // Each way gets a fresh backend and application, because a scripted user is used up by the run
  // it drives.
  for (int way = 0; way < 3; ++way) {
    HeadlessBackend backend;
    if (way == 0) backend.User().Click("confirm", "Btn_cancel");
    if (way == 1) backend.User().PressKey("confirm", "", toolkit::kKeyEscape);
    if (way == 2) backend.User().CloseWindow("confirm");
    TApplication application(backend);

    // Code 4 means nothing was removed; it must be the same for all three ways of closing the
    // confirmation.
    EXPECT_EQ(uninstall::RunInteractiveUninstall(application, Context(), kLog), 4) << way;
    EXPECT_EQ(backend.FormsWith(WindowEventKind::kShown), std::vector<std::string>{"confirm"});
  }
  EXPECT_TRUE(SameMachine(installed, Snapshot()));
}

// Without InstallProduct there is no log, so the program must fail before any form and explain why
// in a message box, which the scripted OK dismisses.
TEST_F(UninstallWindowsTest, SaysWhyALogCannotBeUsed) {
  backend_.User().Answer(ModalResult::kOk);

  EXPECT_EQ(Run(), 2);

  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  // The message must start with the reason and the log's path; text may follow it.
  EXPECT_EQ(backend_.MessageBoxes()[0].text.find("cannot read the uninstall log " + std::string(kLog)), 0u);
  EXPECT_TRUE(backend_.FormsWith(WindowEventKind::kShown).empty());
}

// Without the texts (a run stopped before it wrote them) the windows still
// say what they do, naming the product.
TEST_F(UninstallWindowsTest, WordsItsOwnTextsWhereTheLogHasNone) {
  InstallProduct();
  {
    platform::TIniFile log(Files(), kLog);
    for (const char* key : {"l10", "l11", "l15", "l55", "l56", "l57", "l58", "l59", "l60"})
      log.WriteString("language", key, "");
  }
  backend_.User().Click("confirm", "Btn_remove").Click("report", "Btn_close");

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(captions_["confirm"], "Sample Viewer Uninstall");
  EXPECT_EQ(captions_["Lbl_question"], "Do you want to remove Sample Viewer and all of its components?");
  EXPECT_EQ(captions_["Btn_remove"], "Remove");
  EXPECT_EQ(captions_["Lbl_result"], "Sample Viewer has been removed from your computer.");
  // With l15 blank the close button falls back to OK, not to the Exit Setup text the log normally
  // gives.
  EXPECT_EQ(captions_["Btn_close"], "OK");
}

}  // namespace
}  // namespace vk::testing
