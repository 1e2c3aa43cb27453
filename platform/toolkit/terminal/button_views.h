#pragma once
// Buttons, check boxes and radio buttons: a caption on the control's line
// with its access key underlined, in reverse video while focused. Space and
// Enter reach them through the model's dialog keys; the arrows move within
// a radio group.

#include "platform/toolkit/terminal/control_view.h"

namespace vk::toolkit::terminal {

// "[ Caption ]" centred on the line; the default button is bold.
class ButtonView : public ControlView {
 public:
  explicit ButtonView(TButton& button) : button_(button) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;

 private:
  TButton& button_;
};

// "[x] Caption" or "[ ] Caption".
class CheckBoxView : public ControlView {
 public:
  explicit CheckBoxView(TCheckBox& box) : box_(box) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;

 private:
  TCheckBox& box_;
};

// "(*) Caption" or "( ) Caption". An arrow checks the previous or next
// button of the group (the radio buttons of one parent), as a click would,
// and goes round at the ends.
class RadioButtonView : public ControlView {
 public:
  explicit RadioButtonView(TRadioButton& radio) : radio_(radio) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;
  bool Key(const TerminalInput& input, ViewEvents& events) override;

 private:
  TRadioButton& radio_;
};

}  // namespace vk::toolkit::terminal
