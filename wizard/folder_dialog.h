#pragma once
// Tdlg_folder: the folder browse dialog of the wizard's folder page.

#include "core/setup_state.h"
#include "platform/toolkit/form.h"

namespace vk::wizard {

class Tdlg_folder : public toolkit::TForm {
 public:
  explicit Tdlg_folder(const core::SetupState& state);

  void FormCreate(toolkit::TObject& sender);

 private:
  const core::SetupState& state_;
};

}  // namespace vk::wizard
