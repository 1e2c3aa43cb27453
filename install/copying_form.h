#pragma once
// Tcopying: the installation run. Shown modally by the wizard's hand-over,
// its first activation performs the whole installation once (FormActivate)
// and ends by showing the completion dialog modally; its exit button and a
// cancelled disk prompt show the abort dialog. When the program ends after
// an abort of the run, it starts the installed uninstaller hidden with the
// log and " /silent".

#include <string>

#include "app/program_windows.h"
#include "compress/archiver.h"
#include "core/program_context.h"
#include "core/setup_state.h"
#include "install/run_dialog.h"
#include "install/undo_recorder.h"
#include "install/uninstall_log.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/dde_client_conv.h"
#include "platform/toolkit/form.h"

namespace vk::install {

struct RunContext;

class Tcopying : public toolkit::TForm, private RunDialog {
 public:
  // It shows windows.abbruch and windows.complete, which must be linked by
  // the time it is shown.
  Tcopying(const core::ProgramContext& context, core::SetupState& state,
           const app::ProgramWindows& windows);

  toolkit::TLabel* Lbl_o;  // the step at work
  toolkit::TGauge* Pr_o;   // its progress
  toolkit::TLabel* Lbl_u;
  toolkit::TGauge* Pr_u;  // overall progress
  toolkit::TBitBtn* Btn_exit;
  toolkit::TListBox* l;  // the Program Manager command lines, never shown
  toolkit::TDdeClientConv DdeClientConv1;
  compress::TArchiver C;

  void FormCreate(toolkit::TObject& sender);
  void FormActivate(toolkit::TObject& sender);
  void FormDestroy(toolkit::TObject& sender);
  void Btn_exitClick(toolkit::TObject& sender);
  void CShowProgress(std::int32_t& PercentageDone);
  void CCheckFile(std::string& filepath, compress::TProcessMode mode);

 private:
  // Steps 2 to 21 of the installation pass.
  void RunPass();
  void CopyReadme(const std::string& setupFolder);
  void OpenLog(const std::string& setupFolder);

  // RunDialog.
  void SetStepText(const std::string& text) override;
  void SetStepProgress(std::int32_t percent) override;
  void SetOverallProgress(std::int32_t percent) override;
  bool StopCheck() override;
  toolkit::ModalResult Ask(std::string_view text, toolkit::MessageButtons buttons,
                           toolkit::MessageIcon icon) override;
  void ShowAbortDialog() override;
  toolkit::TListBox& CommandLines() override { return *l; }
  toolkit::TDdeClientConv& ProgramManager() override { return DdeClientConv1; }

  const core::ProgramContext& context_;
  core::SetupState& state_;
  const app::ProgramWindows& windows_;
  UninstallLog log_;
  UndoRecorder undo_;
};

// The caption of the run's message boxes.
inline constexpr std::string_view kRunCaption = "velmor-kit";

}  // namespace vk::install
