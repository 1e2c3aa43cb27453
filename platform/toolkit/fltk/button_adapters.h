#pragma once
// Buttons, check boxes and radio buttons: a caption, a colour, and a click
// that the model handles as the user's (TControl::UserClick).

#include <FL/Fl_Button.H>

#include "platform/toolkit/fltk/control_adapter.h"

namespace vk::toolkit::fltk {

class ClickableAdapter : public ControlAdapter {
 protected:
  ClickableAdapter(TControl& control, Fl_Button* button, WidgetEvents& events);
  Fl_Button& Button() const { return static_cast<Fl_Button&>(Widget()); }
  // Caption and colour.
  void Apply() override;

 private:
  static void Clicked(Fl_Widget* widget, void* self);
  WidgetEvents& events_;
};

// TButton and TBitBtn: the default button has a dark frame.
class ButtonAdapter : public ClickableAdapter {
 public:
  ButtonAdapter(TButton& button, WidgetEvents& events, const WidgetPlace& place);

 protected:
  void Apply() override;

 private:
  TButton& button_;
};

class CheckBoxAdapter : public ClickableAdapter {
 public:
  CheckBoxAdapter(TCheckBox& box, WidgetEvents& events, const WidgetPlace& place);

 protected:
  void Apply() override;

 private:
  TCheckBox& box_;
};

// The model keeps the radio group; FLTK's own radio logic stays out.
class RadioButtonAdapter : public ClickableAdapter {
 public:
  RadioButtonAdapter(TRadioButton& radio, WidgetEvents& events, const WidgetPlace& place);

 protected:
  void Apply() override;

 private:
  TRadioButton& radio_;
};

}  // namespace vk::toolkit::fltk
