/*
 * Drives the installer's windows in place of a user. WaitForInput looks at the modal form once the
 * scripted user has nothing left to do. It queues the form's next actions: the wizard page's
 * answer and Next, or the button that closes the abort, completion or copying dialog.
 * ShowMessageBox logs each box and pushes its answer to the front of the same queue before the
 * headless base shows it. A question with no usable answer is recorded once by Unanswerable and
 * cancelled. ControlChanged copies the copying dialog's status text and overall progress into the
 * report.
 */
#include "unattended/answering_backend.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "platform/base/code_page.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace vk::unattended {

namespace {

using toolkit::ModalResult;

// A space warning that comes back after this many answers would come back
// for ever: the wizard asks again while the space is short.
constexpr int kSpaceWarningsAnswered = 3;

// The disk a prompt (l20, the number in double quotes, a full stop) asks
// for; 0 when the text is not a disk prompt.
int PromptedDisk(std::string_view text, std::string_view l20) {
  // Example: l20 followed by "3". gives 3. A missing l20 prefix, quote or leading number gives 0,
  // and a negative number is turned away later by the disk > 0 check.
  if (l20.empty() || !text.starts_with(l20)) return 0;
  text.remove_prefix(l20.size());
  if (!text.starts_with('"')) return 0;
  text.remove_prefix(1);
  int disk = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), disk);
  return error == std::errc() && end != text.data() ? disk : 0;
}

// Converts to UTF-8 and turns each CR and LF into a space, so "a\r\nb" becomes "a  b" with two
// spaces.
std::string OneLine(std::string_view windows1252) {
  std::string line = platform::ToUtf8(windows1252);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

}  // namespace

AnsweringBackend::AnsweringBackend(const Answers& answers, const core::SetupState& state,
                                   MediumView& medium, DiskFolders diskFolders,
                                   InstallReport& report)
    : answers_(answers),
      state_(state),
      medium_(medium),
      diskFolders_(std::move(diskFolders)),
      report_(report) {}

void AnsweringBackend::WaitForInput(toolkit::TForm* modalForm) {
  // Acts only when the scripted user reports it has finished, so actions are queued once per wait;
  // the base class is called in every case.
  if (User().Finished() && modalForm) {
    const std::string& form = modalForm->Name();
    if (form == "leader") {
      TakeWizardStep(*modalForm);
    } else if (form == "abbruch") {
      report_.Line("The installation is cancelled.");
      User().Click("abbruch", "Btn_terminate");
    } else if (form == "complete") {
      report_.Line("The installation is complete.");
      completed_ = true;
      User().Click("complete", "Btn_complete");
    } else if (form == "copying") {
      // The run stopped and waits for the user: nothing more to answer.
      User().Click("copying", "Btn_exit");
    }
  }
  HeadlessBackend::WaitForInput(modalForm);
}

void AnsweringBackend::TakeWizardStep(toolkit::TForm& leader) {
  const int step = state_.Choices.WizardStep;
  // Counts arrivals at the same page in a row: step 4 seen three times in a row gives 0, 1, 2, and
  // the third arrival is given up because Next was refused twice.
  nextsOnStep_ = step == lastStep_ ? nextsOnStep_ + 1 : 0;
  lastStep_ = step;
  if (nextsOnStep_ >= 2) {
    // Next was refused twice here: no answer takes the wizard on.
    Unanswerable("the wizard does not go on from its page " + std::to_string(step) +
                 (lastMessage_.empty() ? std::string() : ": " + lastMessage_));
    User().Click("leader", "Btn_exit");
    return;
  }
  switch (step) {
    case 2:
      if (answers_.target) {
        report_.Line("Target folder: " + OneLine(*answers_.target));
        User().Type("leader", "Edt_verz", *answers_.target);
      }
      break;
    case 3: {
      // With no type answer, given components mean custom and otherwise standard, but a button is
      // picked only when a type or components were answered.
      const InstallTypeAnswer type = answers_.type.value_or(
          answers_.components ? InstallTypeAnswer::kCustom : InstallTypeAnswer::kStandard);
      const char* button = type == InstallTypeAnswer::kStandard ? "cf_standard"
                           : type == InstallTypeAnswer::kCustom ? "cf_custom"
                                                                : "cf_min";
      if (answers_.type || answers_.components) User().Pick("leader", button);
      break;
    }
    case 4:
      if (answers_.components) {
        for (int k = 1; k <= core::kOptionCount; ++k) {
          const std::string name = "Opt_" + std::to_string(k);
          const auto* box = leader.Find<toolkit::TCheckBox>(name);
          // A box is clicked only when it is visible, enabled and unlike the answer, so the click
          // leaves it as answered.
          if (box && box->Visible() && box->Enabled() &&
              box->Checked() != (*answers_.components)[k - 1])
            User().Click("leader", name);
        }
      }
      break;
    case 5:
      if (answers_.group) {
        report_.Line("Program group: " + OneLine(*answers_.group));
        User().Type("leader", "Edt_prggroup", *answers_.group);
      }
      break;
    case 6:
      report_.Line("Installing.");
      break;
    default:
      break;
  }
  // Every page ends with Next, so a page without an answer keeps what it proposes.
  User().Click("leader", "Btn_weiter");
}

ModalResult AnsweringBackend::ShowMessageBox(const toolkit::MessageBoxRequest& request) {
  report_.Line("Message: " + OneLine(request.caption) + ": " + OneLine(request.text));
  lastMessage_ = OneLine(request.text);
  const ModalResult answer = AnswerOf(request);
  // Pushed to the front so that it is the next action when the base shows this box, ahead of
  // anything already queued.
  User().Queue().push_front(toolkit::headless::ScriptedUser::Action{
      .kind = toolkit::headless::ScriptedUser::Action::Kind::kAnswer, .answer = answer});
  return HeadlessBackend::ShowMessageBox(request);
}

ModalResult AnsweringBackend::AnswerOf(const toolkit::MessageBoxRequest& request) {
  const core::TextTable& texts = state_.Description.Texts;
  const bool okCancel = request.buttons == toolkit::MessageButtons::kOkCancel;
  // Disk prompts are answered only in OK/Cancel boxes; entries 20, 13, 16 and 7 of the
  // description's text table identify the boxes compared below.
  if (const int disk = PromptedDisk(request.text, texts[20]); disk > 0 && okCancel)
    return AnswerDiskPrompt(disk);
  if (okCancel && request.text == texts[13] && !texts[16].empty() &&
      request.caption.find(texts[16]) != std::string::npos) {
    if (!answers_.space) return Unanswerable("too little space: answer space=ok or space=cancel");
    if (*answers_.space == SpaceAnswer::kCancel) return ModalResult::kCancel;
    // With kSpaceWarningsAnswered at 3, the first three warnings get OK and the fourth is given up
    // and cancelled.
    if (++spaceWarnings_ > kSpaceWarningsAnswered)
      return Unanswerable("too little space, still, after answering ok");
    return ModalResult::kOk;
  }
  if (okCancel && request.text == texts[7]) {
    if (!answers_.restart) return Unanswerable("the restart question: answer restart=yes or no");
    return *answers_.restart ? ModalResult::kOk : ModalResult::kCancel;
  }
  return toolkit::ClosedMessageBoxAnswer(request.buttons);
}

ModalResult AnsweringBackend::AnswerDiskPrompt(int disk) {
  const std::optional<std::filesystem::path> folder = diskFolders_(disk);
  if (!folder) return Unanswerable("disk " + std::to_string(disk) + ": name its folder in [disks]");
  // A second prompt for the same disk means that the folder added the first time did not supply
  // its volume.
  if (++diskPrompts_[disk] > 1)
    return Unanswerable("disk " + std::to_string(disk) + ": its volume is not in " +
                        folder->string());
  report_.Line("Disk " + std::to_string(disk) + " from " + folder->string());
  medium_.AddVolumesOf(*folder);
  return ModalResult::kOk;
}

ModalResult AnsweringBackend::Unanswerable(std::string what) {
  // Only the first message is kept; later ones are dropped.
  if (!unanswered_) unanswered_ = std::move(what);
  return ModalResult::kCancel;
}

void AnsweringBackend::ControlChanged(toolkit::TControl& control) {
  HeadlessBackend::ControlChanged(control);
  // Only the copying dialog is reported: Lbl_o is logged when its caption changes and is not
  // empty, and Pr_u is passed on as the overall percentage.
  if (control.Form().Name() != "copying") return;
  if (control.Name() == "Lbl_o") {
    std::string& last = shown_[control.Name()];
    if (last == control.Caption()) return;
    last = control.Caption();
    if (!last.empty()) report_.Line(OneLine(last));
  } else if (control.Name() == "Pr_u") {
    if (const auto* gauge = dynamic_cast<const toolkit::TGauge*>(&control))
      report_.Overall(gauge->PercentDone());
  }
}

}  // namespace vk::unattended
