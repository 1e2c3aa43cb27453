#pragma once
// The user of an unattended installation: the headless backend, whose
// scripted user is made from the answers as the program goes. Whenever a
// window waits for input, it takes the step a user with these answers
// would take there (the wizard's pages, the completion dialog); each
// message box it answers from the answers (the disk prompt, the warning
// about too little space, the restart question) or closes. A question
// without an answer ends the installation through the abort dialog, and
// is kept to be reported.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/setup_state.h"
#include "platform/toolkit/headless/headless_backend.h"
#include "unattended/answers.h"
#include "unattended/install_report.h"
#include "unattended/medium_view.h"

namespace vk::unattended {

// The host folder that holds disk N's volume, if the answers or the
// medium's layout name one.
using DiskFolders = std::function<std::optional<std::filesystem::path>(int disk)>;

class AnsweringBackend : public toolkit::headless::HeadlessBackend {
 public:
  // Everything given must outlive the backend.
  AnsweringBackend(const Answers& answers, const core::SetupState& state, MediumView& medium,
                   DiskFolders diskFolders, InstallReport& report);

  // The question the installation asked and had no answer for, if any.
  const std::optional<std::string>& Unanswered() const { return unanswered_; }
  // The completion dialog was reached and closed.
  bool Completed() const { return completed_; }

  void WaitForInput(toolkit::TForm* modalForm) override;
  toolkit::ModalResult ShowMessageBox(const toolkit::MessageBoxRequest& request) override;
  void ControlChanged(toolkit::TControl& control) override;

 private:
  void TakeWizardStep(toolkit::TForm& leader);
  toolkit::ModalResult AnswerOf(const toolkit::MessageBoxRequest& request);
  toolkit::ModalResult AnswerDiskPrompt(int disk);
  // Keeps the first question without an answer; the answer is Cancel.
  toolkit::ModalResult Unanswerable(std::string what);

  const Answers& answers_;
  const core::SetupState& state_;
  MediumView& medium_;
  DiskFolders diskFolders_;
  InstallReport& report_;
  std::optional<std::string> unanswered_;
  bool completed_ = false;
  int lastStep_ = 0;
  int nextsOnStep_ = 0;
  std::map<int, int> diskPrompts_;  // disk number to prompts answered
  int spaceWarnings_ = 0;
  std::string lastMessage_;  // the latest message box's text, for the reports
  std::map<std::string, std::string> shown_;  // the copying dialog's last values
};

}  // namespace vk::unattended
