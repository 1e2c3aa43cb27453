/*
 * Stands in for a window system in tests: it records form events, paints, cursor changes and
 * message boxes, and drives the application from a ScriptedUser's queue of actions. Form
 * notifications append to events_ and keep the pendingPaints_ queue in step. PaintPending paints
 * the queued forms through a RecordingCanvas whenever messages are pumped, input is awaited or an
 * action has run. WaitForInput and ShowMessageBox take the next action or answer from the script,
 * and TakeConditionalAction runs a head action whose condition holds. Any mismatch between the
 * script and the screen goes to Fail, which throws a ScriptError that includes a summary of the
 * current situation.
 */
#include "platform/toolkit/headless/headless_backend.h"

#include <algorithm>

namespace vk::toolkit::headless {
namespace {

// Only carriage returns are escaped, and every other character is copied as it is; for example
// "a", CR, "b" becomes "a\rb" in quotes, with a backslash and an r in place of the CR.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\r') {
      quoted += "\\r";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// True when answer is one of the results MessageBoxAnswers lists for these buttons; used to reject
// a scripted or standing answer the box could not give.
bool Fits(MessageButtons buttons, ModalResult answer) {
  const std::vector<ModalResult> answers = MessageBoxAnswers(buttons);
  return std::find(answers.begin(), answers.end(), answer) != answers.end();
}

// Removes every occurrence of form, not only the first; an absent form leaves the vector
// unchanged.
void Erase(std::vector<TForm*>& forms, TForm* form) {
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

}  // namespace

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

// One name for each recorded event of that kind, in event order, so a form shown twice appears
// twice.
std::vector<std::string> HeadlessBackend::FormsWith(WindowEventKind kind) const {
  std::vector<std::string> names;
  for (const WindowEvent& event : events_) {
    if (event.kind == kind) names.push_back(event.form);
  }
  return names;
}

// Searches from the newest record, so the latest paint of that form wins; null when the form was
// never painted. The pointer points into paints_, so a later push_back can invalidate it.
const PaintRecord* HeadlessBackend::LastPaint(std::string_view form) const {
  for (auto it = paints_.rbegin(); it != paints_.rend(); ++it) {
    if (it->form == form) return &*it;
  }
  return nullptr;
}

void HeadlessBackend::Attach(TApplication& application) { application_ = &application; }

// Detaching an application other than the attached one leaves application_ as it is, but the
// pending paints are dropped in either case.
void HeadlessBackend::Detach(TApplication& application) {
  if (application_ == &application) application_ = nullptr;
  pendingPaints_.clear();
}

void HeadlessBackend::FormCreated(TForm& form) {
  events_.push_back(WindowEvent{WindowEventKind::kCreated, form.Name()});
}

void HeadlessBackend::FormDestroying(TForm& form) {
  events_.push_back(WindowEvent{WindowEventKind::kDestroyed, form.Name()});
  // Dropped from the paint queue so PaintPending never reaches a form that is going away.
  Erase(pendingPaints_, &form);
}

void HeadlessBackend::FormShown(TForm& form) {
  events_.push_back(WindowEvent{WindowEventKind::kShown, form.Name()});
  // A newly shown form is queued and gets painted at the next PaintPending.
  Invalidate(form);
}

void HeadlessBackend::FormHidden(TForm& form) {
  events_.push_back(WindowEvent{WindowEventKind::kHidden, form.Name()});
  Erase(pendingPaints_, &form);
}

void HeadlessBackend::FormActivated(TForm& form) {
  events_.push_back(WindowEvent{WindowEventKind::kActivated, form.Name()});
}

void HeadlessBackend::ModalStarted(TForm& form) {
  events_.push_back(WindowEvent{WindowEventKind::kModalStarted, form.Name()});
}

void HeadlessBackend::ModalEnded(TForm& form, ModalResult result) {
  events_.push_back(WindowEvent{WindowEventKind::kModalEnded, form.Name(), result});
}

void HeadlessBackend::Invalidate(TForm& form) {
  // Hidden forms are ignored, and a form already queued is not added twice, so several
  // invalidations before a pump give one paint.
  if (!form.Visible()) return;
  if (std::find(pendingPaints_.begin(), pendingPaints_.end(), &form) == pendingPaints_.end())
    pendingPaints_.push_back(&form);
}

void HeadlessBackend::CursorChanged(TCursor cursor) { cursors_.push_back(cursor); }

int HeadlessBackend::TextWidth(const TFont& font, std::string_view text) {
  return HeadlessTextWidth(font, text);
}

void HeadlessBackend::PaintNow(TForm& form) {
  // painting_ blocks reentry: if the form's paint leads back here for the same form, that call
  // does nothing.
  if (std::find(painting_.begin(), painting_.end(), &form) != painting_.end()) return;
  // Taken off the queue before painting, so an Invalidate raised during the paint queues the form
  // again. A form without OnPaint is dequeued but leaves no PaintRecord.
  Erase(pendingPaints_, &form);
  if (!form.OnPaint) return;
  painting_.push_back(&form);
  // Done's destructor takes the form out of painting_ when the scope ends, also when Paint throws.
  struct Done {
    std::vector<TForm*>& painting;
    TForm* form;
    ~Done() { Erase(painting, form); }
  } done{painting_, &form};
  RecordingCanvas canvas;
  form.Paint(canvas);
  paints_.push_back(PaintRecord{form.Name(), canvas.TakeCalls()});
}

void HeadlessBackend::PaintPending() {
  // Takes one form at a time from the front instead of iterating, because a paint can add or
  // remove entries in pendingPaints_; a form hidden since it was queued is skipped.
  while (!pendingPaints_.empty()) {
    TForm* form = pendingPaints_.front();
    pendingPaints_.erase(pendingPaints_.begin());
    if (form->Visible()) PaintNow(*form);
  }
}

void HeadlessBackend::ProcessMessages() {
  // A pump moves ticks_ on by one (waiting for input and message boxes add ten), paints the queue,
  // then runs at most one conditional action.
  ++pumps_;
  ++ticks_;
  PaintPending();
  TakeConditionalAction();
}

bool HeadlessBackend::TakeConditionalAction() {
  auto& queue = user_.Queue();
  if (queue.empty() || !application_) return false;
  const ScriptedUser::Action& head = queue.front();
  // Only a conditional head that is not a message-box answer runs here; unconditional actions wait
  // for WaitForInput, and answers wait for ShowMessageBox.
  if (!head.when || head.kind == ScriptedUser::Action::Kind::kAnswer) return false;
  if (!head.when->holds(*application_)) return false;
  // Moved out and popped before Perform, so anything Perform reaches sees the queue without this
  // action.
  ScriptedUser::Action action = std::move(queue.front());
  queue.pop_front();
  Perform(action);
  return true;
}

void HeadlessBackend::WaitForInput(TForm* modalForm) {
  // Called where a loop blocks on the user. After painting, a conditional action that holds goes
  // first; otherwise the head must be unconditional and not an answer, or Fail throws. A null
  // modalForm means the main message loop.
  ticks_ += 10;
  PaintPending();
  if (TakeConditionalAction()) return;
  std::string loop = modalForm ? "the modal display of " + modalForm->Name() : "the message loop";
  if (modalForm && !modalForm->Visible()) loop += " (its form is hidden)";
  auto& queue = user_.Queue();
  // Fail throws, so the code below always sees a non-empty queue.
  if (queue.empty()) Fail(loop + " waits for input, but the script has no action left");
  const ScriptedUser::Action& head = queue.front();
  if (head.kind == ScriptedUser::Action::Kind::kAnswer)
    Fail(loop + " waits for input, but the next action (" + head.Describe() +
         ") answers a message box and none is open");
  if (head.when)
    Fail(loop + " waits for input, but the next action waits for " + head.when->description +
         ", which nothing can bring about now (" + head.Describe() + ")");
  ScriptedUser::Action action = std::move(queue.front());
  queue.pop_front();
  Perform(action);
}

ModalResult HeadlessBackend::ShowMessageBox(const MessageBoxRequest& request) {
  ticks_ += 10;
  // The box is recorded before its answer is known, so a box that fails stays in messageBoxes_
  // without the answer being set here.
  messageBoxes_.push_back(
      MessageBoxRecord{request.text, request.caption, request.buttons, request.icon});
  const std::size_t record = messageBoxes_.size() - 1;
  const std::string box = "the message box " + Quoted(request.text) + " (caption " +
                          Quoted(request.caption) + ")";
  auto& queue = user_.Queue();
  ModalResult answer = ModalResult::kNone;
  // The head answer is used when it has no condition, when there is no application to test its
  // condition against, or when its condition holds.
  if (!queue.empty() && queue.front().kind == ScriptedUser::Action::Kind::kAnswer &&
      (!queue.front().when || !application_ || queue.front().when->holds(*application_))) {
    ScriptedUser::Action action = std::move(queue.front());
    queue.pop_front();
    // An empty action text matches any box; otherwise the box text must begin with it, e.g.
    // "Delete" matches "Delete 3 files?".
    if (!action.text.empty() && !request.text.starts_with(action.text))
      Fail(box + " came where the script expected one starting with " + Quoted(action.text));
    if (!Fits(request.buttons, action.answer))
      Fail(box + " has no button " + std::string(ButtonName(action.answer)));
    answer = action.answer;
  } else {
    // With no usable scripted answer, the first standing answer whose text part occurs anywhere in
    // the box text and whose button the box has decides; the queue is left as it is.
    for (const ScriptedUser::StandingAnswer& rule : user_.StandingAnswers()) {
      if (request.text.find(rule.textPart) != std::string::npos && Fits(request.buttons, rule.button)) {
        answer = rule.button;
        break;
      }
    }
    if (answer == ModalResult::kNone) {
      Fail(box + " waits for an answer, but " +
           (queue.empty() ? std::string("the script has no action left")
                          : "the next action is: " + queue.front().Describe()));
    }
  }
  messageBoxes_[record].answer = answer;
  return answer;
}

void HeadlessBackend::Perform(const ScriptedUser::Action& action) {
  using Kind = ScriptedUser::Action::Kind;
  // Each check below throws through Fail, so later steps can rely on the form, and for control
  // actions on the control, being present, shown and able to take input.
  if (!application_) Fail("no application for: " + action.Describe());
  TApplication& application = *application_;
  if (action.kind == Kind::kDo) {
    // A custom action needs no form; after it, and after every other action, the pending paints
    // are done so that its effects appear in paints_.
    application.Dispatch([&] { action.custom(application); });
    PaintPending();
    return;
  }
  const std::string what = action.Describe();
  TForm* form = application.FindForm(action.form);
  if (!form) Fail(what + ": there is no form named " + action.form);
  if (!form->Visible()) Fail(what + ": " + action.form + " is not shown");
  if (!application.AcceptsInput(*form)) {
    const auto& modal = application.ModalForms();
    // Names the innermost modal form when a modal display blocks input, and says "disabled"
    // otherwise.
    Fail(what + ": " + action.form + " takes no input" +
         (modal.empty() ? std::string(" (disabled)")
                        : " while the modal display of " + modal.back()->Name() + " runs"));
  }
  // Closing goes through the form's close box; it needs no control.
  if (action.kind == Kind::kClose) {
    application.Dispatch([form] { form->CloseBoxClicked(); });
    PaintPending();
    return;
  }
  // Stays null when the action names no control, which kKey accepts by sending the key to the form
  // alone.
  TControl* control = nullptr;
  if (!action.control.empty()) {
    control = form->FindControl(action.control);
    if (!control) Fail(what + ": " + action.form + " has no control named " + action.control);
    if (!control->Showing()) Fail(what + ": " + action.control + " is not visible");
    if (!control->EnabledWithParents()) Fail(what + ": " + action.control + " is disabled");
  }
  switch (action.kind) {
    case Kind::kClick:
      application.Dispatch([control] { control->UserClick(); });
      break;
    case Kind::kType: {
      auto* edit = dynamic_cast<TEdit*>(control);
      if (!edit) Fail(what + ": " + action.control + " is not an edit field");
      if (edit->ReadOnly()) Fail(what + ": " + action.control + " is read-only");
      std::string text = action.text;
      // A MaxLength of zero or less means no limit; otherwise the text is cut to that many bytes,
      // e.g. "abcdef" into a field with MaxLength 4 becomes "abcd".
      if (edit->MaxLength() > 0 && text.size() > static_cast<std::size_t>(edit->MaxLength()))
        text.resize(static_cast<std::size_t>(edit->MaxLength()));
      // The field takes the focus before its text changes.
      edit->SetFocus();
      application.Dispatch([edit, &text] { edit->SetText(text); });
      break;
    }
    case Kind::kKey:
      if (control) {
        if (!control->CanFocus()) Fail(what + ": " + action.control + " cannot take the focus");
        control->SetFocus();
      }
      application.Dispatch([form, control, &action] {
        form->KeyDown(control, action.key, action.shift);
      });
      break;
    case Kind::kPick:
      // Only an unchecked radio button or check box gets a user click; picking one that is already
      // checked dispatches nothing, so kPick never unchecks a check box.
      if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
        if (!radio->Checked()) application.Dispatch([radio] { radio->UserClick(); });
      } else if (auto* box = dynamic_cast<TCheckBox*>(control)) {
        if (!box->Checked()) application.Dispatch([box] { box->UserClick(); });
      } else {
        Fail(what + ": " + action.control + " is neither a radio button nor a check box");
      }
      break;
    case Kind::kDrive: {
      auto* drives = dynamic_cast<TDriveComboBox*>(control);
      if (!drives) Fail(what + ": " + action.control + " is not a drive list");
      application.Dispatch([drives, &action] { drives->SetDrive(action.letter); });
      break;
    }
    case Kind::kFolder: {
      auto* folders = dynamic_cast<TDirectoryListBox*>(control);
      if (!folders) Fail(what + ": " + action.control + " is not a folder list");
      application.Dispatch([folders, &action] { folders->SetDirectory(action.text); });
      break;
    }
    default:
      Fail(what + ": not an action on a control");
  }
  PaintPending();
}

std::string HeadlessBackend::Situation() const {
  // Appended to every failure: the visible forms in the application's order with modal ones
  // marked, the active form, the text of the last message box, and the number of actions left,
  // with at most the first three of them listed.
  std::string text;
  if (application_) {
    std::string shown;
    for (TForm* form : application_->Forms()) {
      if (!form->Visible()) continue;
      if (!shown.empty()) shown += ", ";
      shown += form->Name();
      if (form->Modal()) shown += " (modal)";
    }
    text += "\n  shown: " + (shown.empty() ? std::string("none") : shown);
    text += "\n  active: " +
            (application_->ActiveForm() ? application_->ActiveForm()->Name() : std::string("none"));
  }
  if (!messageBoxes_.empty()) text += "\n  last message box: " + Quoted(messageBoxes_.back().text);
  const std::vector<std::string> remaining = user_.Remaining();
  text += "\n  actions left: " + std::to_string(remaining.size());
  for (std::size_t i = 0; i < remaining.size() && i < 3; ++i) text += "\n    " + remaining[i];
  return text;
}

void HeadlessBackend::Fail(const std::string& what) const {
  // Never returns normally; callers rely on this to stop at the first failed check.
  throw ScriptError("scripted user: " + what + Situation());
}

}  // namespace vk::toolkit::headless
