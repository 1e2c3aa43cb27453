/*
 * Shows the model's edit field as an FLTK input hooked to the widget events. Apply pushes the
 * model's text, read-only flag, length limit, font and colour into the input. The callback set in
 * the constructor runs on every change and sends the text back to the model through the events'
 * Dispatch.
 */
#include "platform/toolkit/fltk/edit_adapter.h"

#include <string>

#include "platform/base/code_page.h"
#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {

EditAdapter::EditAdapter(TEdit& edit, WidgetEvents& events, const WidgetPlace& place)
    : ControlAdapter(edit, new Hooked<Fl_Input>(events, edit, place)),
      edit_(edit),
      events_(events) {
  // FL_WHEN_CHANGED runs the callback after each keystroke, not only on Enter or when the field
  // loses focus.
  Input().when(FL_WHEN_CHANGED);
  Input().callback(&EditAdapter::Edited, this);
}

void EditAdapter::Apply() {
  Fl_Input& input = Input();
  const std::string text = ToScreenText(edit_.Text());
  // Comparing first leaves the input alone when the model already holds the text the user just
  // typed.
  if (text != input.value()) input.value(text.c_str());
  input.readonly(edit_.ReadOnly() ? 1 : 0);
  // A MaxLength of 0 or less means no limit, which is given to FLTK as 32767 characters.
  input.maximum_size(edit_.MaxLength() > 0 ? edit_.MaxLength() : 32767);
  ApplyTextFont(input, edit_.Font());
  input.color(ToFl(edit_.Color()));
}

void EditAdapter::Edited(Fl_Widget*, void* self) {
  auto* adapter = static_cast<EditAdapter*>(self);
  TEdit* edit = &adapter->edit_;
  // The input holds UTF-8, so the text is converted back before it is stored, and the lambda keeps
  // its own copy.
  const std::string text = vk::platform::FromUtf8(adapter->Input().value());
  adapter->events_.Dispatch([edit, text] { edit->SetText(text); });
}

}  // namespace vk::toolkit::fltk
