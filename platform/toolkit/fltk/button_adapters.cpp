/*
 * Builds FLTK buttons, check boxes and radio buttons for model controls and copies caption, colour
 * and checked state into them on each Apply. A click on the widget becomes a call of the control's
 * UserClick, handed to WidgetEvents::Dispatch rather than made directly inside the FLTK callback.
 * The default button draws with two custom box types, registered the first time one is needed.
 */
#include "platform/toolkit/fltk/button_adapters.h"

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>

#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {
namespace {

// The default button wears a dark frame around its raised box, as dialogs
// show the button Enter presses; pressed, the box inside goes down.
constexpr Fl_Boxtype kDefaultButtonBox = FL_FREE_BOXTYPE;
// FLTK box types are numbered slots; the pressed box takes the slot after the raised one.
constexpr Fl_Boxtype kDefaultButtonDownBox = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 1);

void DrawFramed(Fl_Boxtype inner, int x, int y, int w, int h, Fl_Color color) {
  fl_color(FL_BLACK);
  // A one-pixel black outline, then the inner box inset one pixel on each side: an 80x24 widget
  // gets a 78x22 inner box.
  fl_rect(x, y, w, h);
  fl_draw_box(inner, x + 1, y + 1, w - 2, h - 2, color);
}

void DrawDefaultButton(int x, int y, int w, int h, Fl_Color color) {
  DrawFramed(FL_UP_BOX, x, y, w, h, color);
}

void DrawDefaultButtonDown(int x, int y, int w, int h, Fl_Color color) {
  DrawFramed(FL_DOWN_BOX, x, y, w, h, color);
}

void RegisterDefaultButtonBoxes() {
  // A function-local static runs the lambda once, so repeated Apply calls register the boxes only
  // the first time.
  static const bool registered = [] {
    // The offsets keep the label 3 pixels inside each edge, clear of the frame.
    Fl::set_boxtype(kDefaultButtonBox, DrawDefaultButton, 3, 3, 6, 6);
    Fl::set_boxtype(kDefaultButtonDownBox, DrawDefaultButtonDown, 3, 3, 6, 6);
    return true;
  }();
  (void)registered;
}

}  // namespace

ClickableAdapter::ClickableAdapter(TControl& control, Fl_Button* button, WidgetEvents& events)
    : ControlAdapter(control, button), events_(events) {
  // The adapter itself is the callback's user data; Clicked casts it back.
  button->callback(&ClickableAdapter::Clicked, this);
}

void ClickableAdapter::Apply() {
  Widget().copy_label(LabelText().c_str());
  Widget().color(ToFl(Control().Color()));
}

void ClickableAdapter::Clicked(Fl_Widget*, void* self) {
  auto* adapter = static_cast<ClickableAdapter*>(self);
  TControl* control = &adapter->Control();
  // Only the control pointer is captured, not the adapter.
  adapter->events_.Dispatch([control] { control->UserClick(); });
}

ButtonAdapter::ButtonAdapter(TButton& button, WidgetEvents& events, const WidgetPlace& place)
    : ClickableAdapter(button, new Hooked<Fl_Button>(events, button, place), events),
      button_(button) {}

void ButtonAdapter::Apply() {
  ClickableAdapter::Apply();
  if (button_.Default()) {
    RegisterDefaultButtonBoxes();
    Button().box(kDefaultButtonBox);
    Button().down_box(kDefaultButtonDownBox);
  } else {
    Button().box(FL_UP_BOX);
    // With FL_NO_BOX, FLTK draws the pressed state as the down form of the up box.
    Button().down_box(FL_NO_BOX);
  }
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
  // A toggle, not FL_RADIO_BUTTON, so FLTK never clears sibling buttons; Apply sets the value from
  // the model.
  Button().type(FL_TOGGLE_BUTTON);
}

void RadioButtonAdapter::Apply() {
  ClickableAdapter::Apply();
  Button().value(radio_.Checked() ? 1 : 0);
}

}  // namespace vk::toolkit::fltk
