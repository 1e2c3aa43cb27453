#pragma once
// Tdlg_folder: the folder browse dialog of the wizard's folder page. It is
// created once, after the wizard, and keeps the drive and folder it last
// showed between openings; it is not set from the wizard's field when it
// opens. OK puts the folder list's current folder into the wizard's field,
// which Next then checks like a typed one.

#include "core/setup_state.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace vk::wizard {

class Tleader;

class Tdlg_folder : public toolkit::TForm {
 public:
  // leader is the wizard whose field OK fills.
  Tdlg_folder(const core::SetupState& state, Tleader& leader);

  toolkit::TLabel* Label1;  // the current folder, shortened to fit
  toolkit::TDirectoryListBox* DirectoryListBox1;
  toolkit::TDriveComboBox* DriveComboBox1;
  toolkit::TButton* Btn_ok;
  toolkit::TButton* Btn_abbr;

  void FormCreate(toolkit::TObject& sender);
  void Btn_okClick(toolkit::TObject& sender);

 private:
  const core::SetupState& state_;
  Tleader& leader_;
};

}  // namespace vk::wizard
