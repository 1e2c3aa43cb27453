#pragma once
// Treport: the end of an uninstallation. It says whether everything went
// and lists what stayed and what was refused, each with why; its one
// button ends it.

#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "uninstall/installation_log.h"
#include "uninstall/uninstall_report.h"

namespace vk::uninstall {

class Treport : public toolkit::TForm {
 public:
  explicit Treport(const UninstallTexts& texts);

  // Shows the outcome of an uninstallation.
  void ShowReport(const UninstallReport& report);

  toolkit::TLabel* Lbl_result;
  toolkit::TListBox* Lst_left;  // hidden when nothing stayed
  toolkit::TButton* Btn_close;

 private:
  UninstallTexts texts_;
};

// The report's lines, refusals first, as the window and the silent
// uninstaller show them.
std::vector<std::string> ReportLines(const UninstallReport& report);

}  // namespace vk::uninstall
