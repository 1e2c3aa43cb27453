#pragma once
// Tcomplete: the completion dialog at the end of a successful run. While
// it is about to show it waits (briefly) for the program group's window
// and minimises it, and offers or opens the ReadMe; its OK deletes the
// temporary files, asks for a restart or a log-off where setup.inf says
// so, and ends the program.

#include <cstdint>

#include "core/program_context.h"
#include "core/setup_state.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace vk::install {

// The longest the dialog waits for the group's window, in milliseconds.
inline constexpr std::uint32_t kGroupWindowWait = 3000;
// The characters of a window title that are compared with the group name.
inline constexpr int kGroupTitleCompared = 19;

class Tcomplete : public toolkit::TForm {
 public:
  Tcomplete(const core::ProgramContext& context, core::SetupState& state);

  toolkit::TImage* Image1;
  toolkit::TLabel* Lbl_complete;
  toolkit::TButton* Btn_readme;
  toolkit::TButton* Btn_complete;

  void FormCreate(toolkit::TObject& sender);
  void FormShow(toolkit::TObject& sender);
  void Btn_readmeClick(toolkit::TObject& sender);
  void Btn_completeClick(toolkit::TObject& sender);

 private:
  void WaitForGroupWindow();
  void OpenReadme();

  const core::ProgramContext& context_;
  core::SetupState& state_;
};

}  // namespace vk::install
