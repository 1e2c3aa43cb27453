/*
 * Builds the completion dialog and runs the end of a successful installation. Showing it refreshes
 * the message, waits for the program group's window and minimises it when the run created group
 * items, and then shows the ReadMe button or opens the ReadMe, as readmestart in the description
 * copy says. OK reads the reboot setting from that copy before releasing it, deletes the temporary
 * files, restarts or logs off if the user confirms, and ends the application.
 */
#include "install/complete_form.h"

#include "app/builtin_pictures.h"
#include "install/copying_form.h"
#include "install/temporary_files.h"
#include "platform/files/file_system.h"
#include "platform/files/ini_file.h"
#include "platform/process/session.h"
#include "platform/shell/services.h"
#include "platform/toolkit/application.h"

namespace vk::install {

using toolkit::TObject;

Tcomplete::Tcomplete(const core::ProgramContext& context, core::SetupState& state)
    : TForm("complete"), context_(context), state_(state) {
  SetCaption("velmor-kit");
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  SetBorderIcons(0);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(312);
  SetClientHeight(101);

  Image1 = Add<toolkit::TImage>("Image1");
  Image1->SetBounds(10, 12, 32, 32);
  toolkit::TBitmap icon;
  icon.LoadFromBytes(app::SetupIconBitmap());
  Image1->Picture().Assign(std::move(icon));
  Lbl_complete = Add<toolkit::TLabel>("Lbl_complete");
  Lbl_complete->SetBounds(62, 12, 233, 30);
  Lbl_complete->SetWordWrap(true);
  Btn_readme = Add<toolkit::TButton>("Btn_readme");
  Btn_readme->SetBounds(144, 64, 88, 25);
  Btn_readme->SetCaption("Read&Me....");
  Btn_readme->SetVisible(false);
  Btn_readme->SetTabOrder(0);
  Btn_readme->OnClick = [this](TObject& sender) { Btn_readmeClick(sender); };
  Btn_complete = Add<toolkit::TButton>("Btn_complete");
  Btn_complete->SetBounds(63, 64, 75, 25);
  Btn_complete->SetCaption("&Ok");
  Btn_complete->SetTabOrder(1);
  Btn_complete->OnClick = [this](TObject& sender) { Btn_completeClick(sender); };

  OnCreate = [this](TObject& sender) { FormCreate(sender); };
  OnShow = [this](TObject& sender) { FormShow(sender); };
}

void Tcomplete::FormCreate(TObject&) { Lbl_complete->SetCaption(state_.Description.Texts[21]); }

void Tcomplete::FormShow(TObject&) {
  Lbl_complete->SetCaption(state_.Description.Texts[21] + " ");
  if (state_.GroupItemsCreated) WaitForGroupWindow();
  const bool readme =
      !state_.Run.ReadmePath.empty() && context_.files.FileExists(state_.Run.ReadmePath);
  // readmestart 1 opens the ReadMe at once and 2 only shows the button. 0, any other value, or a
  // missing description copy does neither, and so does a ReadMe path that is empty or names no
  // existing file.
  const std::int32_t start =
      state_.Files.DescriptionCopy
          ? state_.Files.DescriptionCopy->ReadInteger("velmor-kit", "readmestart", 0)
          : 0;
  if (readme && start == 2) Btn_readme->Show();
  if (readme && start == 1) OpenReadme();
}

void Tcomplete::WaitForGroupWindow() {
  // The shell's window of the group the run filled comes to the front; it
  // is minimised so that the dialog is seen. Only the first 19 characters
  // of a title are compared, and the wait gives up after a while or when
  // the program ends, so a group that never shows cannot hold it.
  const std::string wanted = state_.ProgramGroup.substr(0, kGroupTitleCompared);
  // An empty prefix would match every window title, so without a group name there is nothing to
  // wait for.
  if (wanted.empty()) return;
  toolkit::TApplication& application = toolkit::Application();
  platform::ShellWindows& windows = context_.services.Windows();
  // Ticks are unsigned, so the elapsed time below stays right when the counter wraps: start
  // 0xFFFFFF00 and a current tick of 0x100 give 0x200, which is 512 ms.
  const std::uint32_t start = application.TickCount();
  for (;;) {
    application.ProcessMessages();
    const platform::WindowHandle front = windows.GetForegroundWindow();
    // The buffer holds only the compared characters plus a terminator. A longer title is cut
    // there, which is enough for a prefix test against at most 19 characters.
    char title[kGroupTitleCompared + 1] = {};
    const int length = windows.GetWindowTextA(front, title, sizeof title);
    if (front != 0 && std::string_view(title, static_cast<std::size_t>(length)).starts_with(wanted)) {
      windows.ShowWindow(front, platform::SW_MINIMIZE);
      return;
    }
    if (application.Terminated() || application.TickCount() - start >= kGroupWindowWait) return;
  }
}

void Tcomplete::OpenReadme() {
  context_.services.WinExec("write " + state_.Run.ReadmePath, platform::SW_SHOWNORMAL);
}

void Tcomplete::Btn_readmeClick(TObject&) { OpenReadme(); }

void Tcomplete::Btn_completeClick(TObject&) {
  toolkit::TApplication& application = toolkit::Application();
  // The value is read here because the copy is released on the next line. 1 restarts and 2 logs
  // off. Any other nonzero value still asks the question but does nothing after it.
  const std::int32_t reboot =
      state_.Files.DescriptionCopy
          ? state_.Files.DescriptionCopy->ReadInteger("software", "reboot", 0)
          : 0;
  state_.Files.DescriptionCopy.reset();
  DeleteTemporaryFiles(context_.files, state_);
  if (reboot != 0 &&
      application.MessageBox(state_.Description.Texts[7], kRunCaption,
                             toolkit::MessageButtons::kOkCancel) == toolkit::ModalResult::kOk) {
    if (reboot == 1) {
      // If the restart request fails, the message in Texts[8] is shown and the program still ends.
      if (!context_.services.ExitWindowsEx(platform::EWX_REBOOT, 0))
        application.ShowMessage(state_.Description.Texts[8]);
    } else if (reboot == 2) {
      context_.services.ExitWindowsEx(platform::EWX_LOGOFF, 0xFFFFFFFF);
    }
  }
  application.Terminate();
  Close();
}

}  // namespace vk::install
