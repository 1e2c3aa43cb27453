#pragma once
// Tabbruch: the abort confirmation, shown from the wizard and from the
// run. Its terminate button ends the program; after the run has begun it
// first closes the uninstall log with its file count, deletes the
// temporary files and asks for the silent uninstall that the copying
// dialog starts when the program ends. Its cancel button only closes it.

#include "core/program_context.h"
#include "core/setup_state.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace vk::install {

class Tabbruch : public toolkit::TForm {
 public:
  Tabbruch(const core::ProgramContext& context, core::SetupState& state);

  toolkit::TImage* Image1;
  toolkit::TLabel* Lbl_15;
  toolkit::TButton* Btn_terminate;
  toolkit::TButton* Btn_cancel;

  void FormCreate(toolkit::TObject& sender);
  void FormShow(toolkit::TObject& sender);
  void Btn_terminateClick(toolkit::TObject& sender);

 private:
  // Closes the log with the file count of an aborted run.
  void CloseLog();

  const core::ProgramContext& context_;
  core::SetupState& state_;
};

}  // namespace vk::install
