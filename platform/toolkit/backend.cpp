/*
 * Derives a message box's answers from its button set, in the order its buttons show. The answer
 * for a box closed without a button is picked from that same list, and each answer maps to a
 * caption with its access key marked.
 */
#include "platform/toolkit/backend.h"

#include <algorithm>

namespace vk::toolkit {

std::vector<ModalResult> MessageBoxAnswers(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
      return {ModalResult::kOk};
    case MessageButtons::kOkCancel:
      return {ModalResult::kOk, ModalResult::kCancel};
    case MessageButtons::kYesNo:
      return {ModalResult::kYes, ModalResult::kNo};
    case MessageButtons::kYesNoCancel:
      return {ModalResult::kYes, ModalResult::kNo, ModalResult::kCancel};
    case MessageButtons::kRetryCancel:
      return {ModalResult::kRetry, ModalResult::kCancel};
  }
  // Reached only for a value outside the enumerators; it falls back to a single OK button, so the
  // list is never empty and front() below always has an element.
  return {ModalResult::kOk};
}

ModalResult ClosedMessageBoxAnswer(MessageButtons buttons) {
  const std::vector<ModalResult> answers = MessageBoxAnswers(buttons);
  auto has = [&](ModalResult answer) {
    return std::find(answers.begin(), answers.end(), answer) != answers.end();
  };
  // Cancel wins over No: kYesNoCancel gives kCancel, kYesNo gives kNo, kOk gives kOk through
  // front().
  if (has(ModalResult::kCancel)) return ModalResult::kCancel;
  if (has(ModalResult::kNo)) return ModalResult::kNo;
  return answers.front();
}

std::string_view MessageBoxButtonCaption(ModalResult answer) {
  switch (answer) {
    case ModalResult::kOk:
      return "OK";
    case ModalResult::kCancel:
      return "Cancel";
    case ModalResult::kAbort:
      return "&Abort";
    case ModalResult::kRetry:
      return "&Retry";
    case ModalResult::kIgnore:
      return "&Ignore";
    case ModalResult::kYes:
      return "&Yes";
    case ModalResult::kNo:
      return "&No";
    case ModalResult::kNone:
      break;
  }
  // kNone and any value outside the enumerators give an empty caption.
  return "";
}

}  // namespace vk::toolkit
