#pragma once
// Tconfirm: asks whether to remove the product. Remove ends it with the
// modal result OK; Cancel, Escape and the close box with Cancel.

#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "uninstall/installation_log.h"

namespace vk::uninstall {

class Tconfirm : public toolkit::TForm {
 public:
  explicit Tconfirm(const UninstallTexts& texts);

  toolkit::TLabel* Lbl_question;
  toolkit::TButton* Btn_remove;
  toolkit::TButton* Btn_cancel;
};

}  // namespace vk::uninstall
