/*
 * Implements TForm, the top-level control that owns its controls, tracks the focused one and turns
 * keys into dialog behaviour. Add hands each new control to Adopt: owned_ holds ownership, while
 * all_ keeps creation order for lookup, tab order and the default and cancel button searches.
 * Showing, modal runs, repaints and paint handlers go through the owning application when there is
 * one; before that, SetVisible only records the wish. Paint lends the backend's canvas to OnPaint
 * for the length of one call, and KeyDown tries the preview handler, then the control's handler,
 * then the built-in keys.
 */
#include "platform/toolkit/form.h"

#include <algorithm>
#include <stdexcept>

#include "platform/base/exception.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/backend.h"

namespace vk::toolkit {
namespace {

// What Canvas() gives outside a paint: drawing there would be lost anyway.
class NullCanvas : public TCanvas {
 public:
  void Draw(int, int, const TBitmap&) override {}
  void StretchDraw(const TRect&, const TBitmap&) override {}
  void FillRect(const TRect&) override {}
  void TextOut(int, int, std::string_view) override {}
  // A rough estimate so that layout code still gets a number, e.g. "Hello" gives 30.
  int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * 6; }
};

// Null gives false, so callers may pass an absent target.
bool IsButton(const TControl* control) {
  return control &&
         (control->Kind() == ControlKind::kButton || control->Kind() == ControlKind::kBitButton);
}

}  // namespace

TForm::TForm(std::string name) : TWinControl(nullptr, std::move(name), nullptr) {
  // The form is its own form, so Form() on it returns itself.
  form_ = this;
  visible_ = false;
  InitColor(kColorButtonFace);
  TControl::SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  // Children go before their parents: last created first.
  activeControl_ = nullptr;
  while (!owned_.empty()) owned_.pop_back();
  all_.clear();
}

void TForm::Adopt(std::unique_ptr<TControl> control) {
  // The form's own name counts as taken too; on a throw the unique_ptr destroys the rejected
  // control.
  if (FindControl(control->Name()) || control->Name() == Name())
    throw std::logic_error("form " + Name() + " already has a control named " + control->Name());
  all_.push_back(control.get());
  owned_.push_back(std::move(control));
  // Runs only once the control is in both lists.
  all_.back()->Changed();
}

TControl* TForm::FindControl(std::string_view name) const {
  for (TControl* control : all_) {
    if (control->Name() == name) return control;
  }
  return nullptr;
}

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  Changed();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  Changed();
}

void TForm::SetPosition(TPosition position) {
  position_ = position;
  Changed();
}

void TForm::SetWindowState(TWindowState state) {
  // Unlike the other setters, an unchanged state raises no Changed.
  if (state == windowState_) return;
  windowState_ = state;
  Changed();
}

// Only stores the value; no Changed is raised.
void TForm::SetModalResult(ModalResult result) { modalResult_ = result; }

void TForm::SetActiveControl(TControl* control) {
  // A control of another form is ignored; null clears the focus.
  if (control && &control->Form() != this) return;
  if (control == activeControl_) return;
  activeControl_ = control;
  Changed();
}

TButton* TForm::DefaultButton() const {
  // When several buttons qualify, the first in creation order wins; CancelButton below works the
  // same way.
  for (TControl* control : all_) {
    if (IsButton(control) && static_cast<TButton*>(control)->Default() && control->Showing() &&
        control->EnabledWithParents())
      return static_cast<TButton*>(control);
  }
  return nullptr;
}

TButton* TForm::CancelButton() const {
  for (TControl* control : all_) {
    if (IsButton(control) && static_cast<TButton*>(control)->Cancel() && control->Showing() &&
        control->EnabledWithParents())
      return static_cast<TButton*>(control);
  }
  return nullptr;
}

void TForm::SetVisible(bool visible) {
  if (!application_) {
    // Before creation ends: the application shows the form afterwards.
    visible_ = visible;
    return;
  }
  // visible_ is not set in this branch; it is whatever FormShown and FormHidden leave.
  if (visible == visible_) return;
  if (visible) {
    application_->FormShown(*this);
  } else {
    application_->FormHidden(*this);
  }
}

ModalResult TForm::ShowModal() {
  if (!application_) throw std::logic_error("form " + Name() + " was not created by an application");
  return application_->RunModal(*this);
}

void TForm::Close() {
  if (modal_) {
    // Setting the result is what ends the running modal loop.
    modalResult_ = ModalResult::kCancel;
  } else if (application_ && application_->MainForm() == this) {
    application_->Terminate();
  } else {
    Hide();
  }
}

bool TForm::Active() const { return application_ && application_->ActiveForm() == this; }

void TForm::Invalidate() {
  if (application_) application_->GetBackend().Invalidate(*this);
}

TCanvas& TForm::Canvas() {
  // One shared instance: writes to its brush and font persist but are never drawn.
  static NullCanvas none;
  return canvas_ ? *canvas_ : none;
}

void TForm::Paint(TCanvas& canvas) {
  // A non-null canvas_ means a paint is already running, so nested paints are skipped.
  if (!OnPaint || canvas_) return;
  canvas.brush.color = Color();
  canvas.font = Font();
  canvas_ = &canvas;
  // Reset clears canvas_ on every exit, including an exception from OnPaint when there is no
  // application, so Canvas() never returns the finished paint's canvas.
  struct Reset {
    TCanvas*& canvas;
    ~Reset() { canvas = nullptr; }
  } reset{canvas_};
  if (application_) {
    application_->Dispatch([this] { OnPaint(*this); });
  } else {
    OnPaint(*this);
  }
}

bool TForm::KeyDown(TControl* target, std::uint16_t key, TShiftState shift) {
  if (!target) target = activeControl_;
  if (keyPreview_ && OnKeyDown) {
    OnKeyDown(*this, key, shift);
    // A handler consumes a key by setting it to 0, which stops the later stages.
    if (key == 0) return true;
  }
  if (target && target != this && target->OnKeyDown) {
    target->OnKeyDown(*target, key, shift);
    if (key == 0) return true;
  }
  switch (key) {
    case kKeyReturn:
      // Enter on a focused button clicks it even when it is not the default.
      if (IsButton(target) && target->CanFocus()) {
        target->Click();
        return true;
      }
      if (TButton* button = DefaultButton()) {
        button->Click();
        return true;
      }
      return false;
    case kKeyEscape:
      if (TButton* button = CancelButton()) {
        button->Click();
        return true;
      }
      return false;
    case kKeySpace:
      if (target && target->CanFocus() &&
          (IsButton(target) || target->Kind() == ControlKind::kCheckBox ||
           target->Kind() == ControlKind::kRadioButton)) {
        target->UserClick();
        return true;
      }
      return false;
    case kKeyUp:
    case kKeyLeft:
    case kKeyDown:
    case kKeyRight: {
      // The arrows move through a radio group, choosing as they go.
      if (!target || target->Kind() != ControlKind::kRadioButton || !target->Parent()) return false;
      std::vector<TRadioButton*> group;
      for (TControl* sibling : target->Parent()->Controls()) {
        // Only focusable radio buttons of the same parent form the group; an unfocusable target is
        // not found and the key goes unused.
        if (sibling->Kind() == ControlKind::kRadioButton && sibling->CanFocus())
          group.push_back(static_cast<TRadioButton*>(sibling));
      }
      auto at = std::find(group.begin(), group.end(), target);
      if (at == group.end()) return false;
      const std::size_t index = static_cast<std::size_t>(at - group.begin());
      const bool back = key == kKeyUp || key == kKeyLeft;
      TRadioButton* next =
          group[back ? (index + group.size() - 1) % group.size() : (index + 1) % group.size()];
      next->UserClick();
      return true;
    }
    case kKeyTab: {
      std::vector<TControl*> stops;
      for (TControl* control : all_) {
        if (control->TabStop() && control->CanFocus()) stops.push_back(control);
      }
      // stable_sort keeps creation order among controls with equal TabOrder.
      std::stable_sort(stops.begin(), stops.end(), [](TControl* a, TControl* b) {
        return a->TabOrder() < b->TabOrder();
      });
      if (stops.empty()) return false;
      auto at = std::find(stops.begin(), stops.end(), target);
      // A target that is not a stop leaves index 0, so the focus goes to the first stop without
      // advancing; with four stops, Tab from 3 gives 0 and Shift+Tab from 0 gives 3.
      std::size_t index = at == stops.end() ? 0 : static_cast<std::size_t>(at - stops.begin());
      if (at != stops.end()) {
        index = (shift & kShiftShift) ? (index + stops.size() - 1) % stops.size()
                                      : (index + 1) % stops.size();
      }
      SetActiveControl(stops[index]);
      return true;
    }
    default:
      return false;
  }
}

void TForm::CloseBoxClicked() {
  // Without the system menu the close box does nothing.
  if (borderIcons_ & kBorderIconSystemMenu) Close();
}

}  // namespace vk::toolkit
