/*
 * Builds the browse dialog's controls in the constructor and takes its two captions from the
 * description's text table when the form is created. The drive box drives the folder list, which
 * in turn drives the label, so picking a drive or folder updates all three without code here. OK
 * copies the list's folder into the wizard's folder field and closes the dialog. Cancel and Escape
 * close it through the cancel button's modal result.
 */
#include "wizard/folder_dialog.h"

#include "wizard/leader_form.h"

namespace vk::wizard {

Tdlg_folder::Tdlg_folder(const core::SetupState& state, Tleader& leader)
    : TForm("dlg_folder"), state_(state), leader_(leader) {
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  SetBorderIcons(toolkit::kBorderIconSystemMenu);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(320);
  SetClientHeight(206);

  Label1 = Add<toolkit::TLabel>("Label1");
  Label1->SetBounds(8, 15, 283, 13);
  // The folder list starts in the process's current folder.
  DirectoryListBox1 = Add<toolkit::TDirectoryListBox>("DirectoryListBox1");
  DirectoryListBox1->SetBounds(9, 33, 188, 133);
  DirectoryListBox1->SetDirLabel(Label1);
  DirectoryListBox1->SetTabOrder(1);
  DriveComboBox1 = Add<toolkit::TDriveComboBox>("DriveComboBox1");
  DriveComboBox1->SetBounds(9, 172, 188, 19);
  DriveComboBox1->SetDirList(DirectoryListBox1);
  DriveComboBox1->SetTabOrder(2);

  Btn_ok = Add<toolkit::TButton>("Btn_ok");
  Btn_ok->SetBounds(231, 33, 75, 25);
  Btn_ok->SetCaption("&Ok");
  Btn_ok->SetDefault(true);
  Btn_ok->SetTabOrder(0);
  Btn_abbr = Add<toolkit::TButton>("Btn_abbr");
  Btn_abbr->SetBounds(231, 61, 75, 25);
  Btn_abbr->SetModalResult(toolkit::ModalResult::kCancel);
  // Escape leaves the dialog as Btn_abbr does; Enter takes the folder.
  Btn_abbr->SetCancel(true);
  Btn_abbr->SetTabOrder(3);
  SetActiveControl(Btn_ok);

  OnCreate = [this](toolkit::TObject& sender) { FormCreate(sender); };
  Btn_ok->OnClick = [this](toolkit::TObject& sender) { Btn_okClick(sender); };
}

void Tdlg_folder::FormCreate(toolkit::TObject&) {
  SetCaption(state_.Description.Texts[9]);
  Btn_abbr->SetCaption(state_.Description.Texts[11]);
}

void Tdlg_folder::Btn_okClick(toolkit::TObject&) {
  // The whole path, also where the label shows it shortened.
  leader_.Edt_verz->SetText(DirectoryListBox1->Directory());
  // OK has no modal result of its own, so the dialog closes only here, after the field is written.
  SetModalResult(toolkit::ModalResult::kOk);
}

}  // namespace vk::wizard
