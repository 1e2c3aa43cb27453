#include "wizard/folder_dialog.h"

namespace vk::wizard {

Tdlg_folder::Tdlg_folder(const core::SetupState& state) : TForm("dlg_folder"), state_(state) {
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  SetBorderIcons(toolkit::kBorderIconSystemMenu);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(320);
  SetClientHeight(206);
  OnCreate = [this](toolkit::TObject& sender) { FormCreate(sender); };
}

void Tdlg_folder::FormCreate(toolkit::TObject&) { SetCaption(state_.Description.Texts[9]); }

}  // namespace vk::wizard
