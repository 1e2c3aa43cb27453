#pragma once
// Ttrailer: the small loading window shown while the other windows are
// built. It is visible from its creation; the wizard moves its bar while it
// prepares its pictures and hides it when it is done.

#include "core/setup_state.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace vk::app {

class Ttrailer : public toolkit::TForm {
 public:
  // Its texts come from state's description, loaded before it is created.
  explicit Ttrailer(const core::SetupState& state);

  toolkit::TImage* img_sp;
  toolkit::TLabel* Lbl;
  toolkit::TLabel* Lbl_wait;
  toolkit::TProgressBar* pr_load;  // 0 to 100

  void FormCreate(toolkit::TObject& sender);
  void FormActivate(toolkit::TObject& sender);

 private:
  const core::SetupState& state_;
};

}  // namespace vk::app
