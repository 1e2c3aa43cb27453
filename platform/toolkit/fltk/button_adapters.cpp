#include "platform/toolkit/fltk/button_adapters.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Round_Button.H>

#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {

ClickableAdapter::ClickableAdapter(TControl& control, Fl_Button* button, WidgetEvents& events)
    : ControlAdapter(control, button), events_(events) {
  button->callback(&ClickableAdapter::Clicked, this);
}

void ClickableAdapter::Apply() {
  Widget().copy_label(LabelText().c_str());
  Widget().color(ToFl(Control().Color()));
}

void ClickableAdapter::Clicked(Fl_Widget*, void* self) {
  auto* adapter = static_cast<ClickableAdapter*>(self);
  TControl* control = &adapter->Control();
  adapter->events_.Dispatch([control] { control->UserClick(); });
}

ButtonAdapter::ButtonAdapter(TButton& button, WidgetEvents& events, const WidgetPlace& place)
    : ClickableAdapter(button, new Hooked<Fl_Button>(events, button, place), events),
      button_(button) {}

void ButtonAdapter::Apply() {
  ClickableAdapter::Apply();
  Button().box(button_.Default() ? FL_ENGRAVED_BOX : FL_UP_BOX);
}

CheckBoxAdapter::CheckBoxAdapter(TCheckBox& box, WidgetEvents& events, const WidgetPlace& place)
    : ClickableAdapter(box, new Hooked<Fl_Check_Button>(events, box, place), events), box_(box) {}

void CheckBoxAdapter::Apply() {
  ClickableAdapter::Apply();
  Button().value(box_.Checked() ? 1 : 0);
}

RadioButtonAdapter::RadioButtonAdapter(TRadioButton& radio, WidgetEvents& events,
                                       const WidgetPlace& place)
    : ClickableAdapter(radio, new Hooked<Fl_Round_Button>(events, radio, place), events),
      radio_(radio) {
  Button().type(FL_TOGGLE_BUTTON);
}

void RadioButtonAdapter::Apply() {
  ClickableAdapter::Apply();
  Button().value(radio_.Checked() ? 1 : 0);
}

}  // namespace vk::toolkit::fltk
