#pragma once
// What the installation's steps need of the copying dialog: its label and
// gauges, the stop check, its message boxes, the abort dialog and the
// Program Manager conversation with the list of its commands. Tcopying
// gives all of it; a test of single steps gives its own.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/toolkit/application.h"

namespace vk::toolkit {
class TDdeClientConv;
class TListBox;
}  // namespace vk::toolkit

namespace vk::install {

class RunDialog {
 public:
  virtual ~RunDialog() = default;

  // Lbl_o: the step at work.
  virtual void SetStepText(const std::string& text) = 0;
  // Pr_o and Pr_u, in percent; a value beyond 0 to 100 shows as the
  // nearer end.
  virtual void SetStepProgress(std::int32_t percent) = 0;
  virtual void SetOverallProgress(std::int32_t percent) = 0;
  // The stop check: lets pending messages run, then tells whether the
  // application is ending, in which case the step returns at once and the
  // pass with it.
  virtual bool StopCheck() = 0;
  // A message box with the run's caption, "velmor-kit".
  virtual toolkit::ModalResult Ask(std::string_view text, toolkit::MessageButtons buttons,
                                   toolkit::MessageIcon icon) = 0;
  // Shows the abort dialog modally and returns when it closes (or the
  // application ends).
  virtual void ShowAbortDialog() = 0;
  // The invisible list l of Program Manager command lines, and the
  // conversation DdeClientConv1 that sends them.
  virtual toolkit::TListBox& CommandLines() = 0;
  virtual toolkit::TDdeClientConv& ProgramManager() = 0;
};

// Whether a step went to its end, or the pass is to end now: the
// application is ending, or a disk prompt was cancelled.
enum class StepEnd { kCompleted, kPassEnded };

}  // namespace vk::install
