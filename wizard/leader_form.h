#pragma once
// Tleader: the wizard. Created once at start, after the backdrop, the
// loading window and the abort dialog; shown modally by the backdrop's
// first activation; hidden, never destroyed, at the hand-over to the run.

#include "app/program_windows.h"
#include "core/setup_state.h"
#include "platform/toolkit/form.h"

namespace vk::wizard {

class Tleader : public toolkit::TForm {
 public:
  // While it is created it moves the loading window's bar and sizes the
  // backdrop's pictures, so both must be linked in windows by then.
  Tleader(core::SetupState& state, const app::ProgramWindows& windows);

  void FormCreate(toolkit::TObject& sender);

 private:
  core::SetupState& state_;
  const app::ProgramWindows& windows_;
};

}  // namespace vk::wizard
