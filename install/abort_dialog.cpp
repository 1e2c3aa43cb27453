#include "install/abort_dialog.h"

#include <exception>

#include "app/builtin_pictures.h"
#include "core/setup_description.h"
#include "install/temporary_files.h"
#include "install/uninstall_log.h"
#include "platform/base/exception.h"
#include "platform/files/file_system.h"
#include "platform/toolkit/application.h"

namespace vk::install {

using toolkit::TObject;

Tabbruch::Tabbruch(const core::ProgramContext& context, core::SetupState& state)
    : TForm("abbruch"), context_(context), state_(state) {
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  // The close box counts as cancel.
  SetBorderIcons(toolkit::kBorderIconSystemMenu);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(287);
  SetClientHeight(83);

  Image1 = Add<toolkit::TImage>("Image1");
  Image1->SetBounds(11, 10, 34, 34);
  toolkit::TBitmap icon;
  icon.LoadFromBytes(app::SetupIconBitmap());
  Image1->Picture().Assign(std::move(icon));
  Image1->SetCenter(true);
  Lbl_15 = Add<toolkit::TLabel>("Lbl_15");
  Lbl_15->SetBounds(53, 10, 226, 35);
  Lbl_15->SetWordWrap(true);
  Btn_terminate = Add<toolkit::TButton>("Btn_terminate");
  Btn_terminate->SetBounds(55, 50, 75, 25);
  Btn_terminate->SetDefault(true);
  Btn_terminate->SetTabOrder(0);
  Btn_terminate->OnClick = [this](TObject& sender) { Btn_terminateClick(sender); };
  // Not the cancel button: Escape does nothing here.
  Btn_cancel = Add<toolkit::TButton>("Btn_cancel");
  Btn_cancel->SetBounds(133, 50, 75, 25);
  Btn_cancel->SetModalResult(toolkit::ModalResult::kCancel);
  Btn_cancel->SetTabOrder(1);

  OnCreate = [this](TObject& sender) { FormCreate(sender); };
  OnShow = [this](TObject& sender) { FormShow(sender); };
}

void Tabbruch::FormCreate(TObject&) {
  state_.RollbackRequested = false;
  SetCaption("Velmor-kit");
  Btn_terminate->SetCaption(state_.Description.Texts[15]);
  Btn_cancel->SetCaption(state_.Description.Texts[12]);
  Lbl_15->SetCaption(state_.Description.Texts[27]);
}

void Tabbruch::FormShow(TObject&) { SetActiveControl(Btn_terminate); }

void Tabbruch::Btn_terminateClick(TObject&) {
  toolkit::TApplication& application = toolkit::Application();
  platform::FileSystem& files = context_.files;
  files.DeleteFile(core::kTemporaryPicture);
  if (state_.RunStarted) {
    state_.RollbackRequested = true;
    state_.Files.DescriptionCopy.reset();
    CloseLog();
    Lbl_15->SetCaption(state_.Description.Texts[10]);
    DeleteTemporaryFiles(files, state_);
    application.ProcessMessages();
  }
  // The dialog stays; its modal display ends with the application.
  application.Terminate();
}

void Tabbruch::CloseLog() {
  UninstallLog log(state_.Files.Log);
  if (!log.IsOpen()) return;
  // The file being copied when the run stopped is counted too.
  try {
    log.WriteInteger(SectionName(CountedSection::kFiles), "total", state_.Run.FilesRecorded + 1);
    log.Close();
  } catch (const platform::Exception&) {
    // The log stays as far as it was written; the program ends all the
    // same, and the rollback undoes what it holds.
    state_.Files.Log.reset();
    toolkit::Application().HandleException(std::current_exception());
  }
}

}  // namespace vk::install
