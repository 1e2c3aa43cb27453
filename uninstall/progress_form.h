#pragma once
// Tprogress: shown while the uninstallation works; the gauge moves and
// the window is repainted after each unit of work. It has no button: a
// removal is not something to stop half way.

#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "uninstall/installation_log.h"

namespace vk::uninstall {

class Tprogress : public toolkit::TForm {
 public:
  explicit Tprogress(const UninstallTexts& texts);

  // Sets the gauge and lets pending messages run.
  void ShowProgress(int percent);

  toolkit::TLabel* Lbl_removing;
  toolkit::TGauge* Pr_remove;  // 0 to 100
  toolkit::TLabel* Lbl_wait;
};

}  // namespace vk::uninstall
