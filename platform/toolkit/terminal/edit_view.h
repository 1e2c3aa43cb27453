#pragma once
// The edit field: its text on the control's line, scrolled to keep the
// cursor in sight, and typing. Each change goes to the model as the new
// text, so the field's change handler runs as it does for any change.

#include <string>

#include "platform/toolkit/terminal/control_view.h"

namespace vk::toolkit::terminal {

class EditView : public ControlView {
 public:
  explicit EditView(TEdit& edit) : edit_(edit) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;
  // Characters, Backspace, Delete, Left, Right, Home and End.
  bool Key(const TerminalInput& input, ViewEvents& events) override;
  std::optional<TPoint> Caret() const override { return caretCell_; }

 private:
  // A text the program set puts the cursor at its end.
  void FollowModel();
  void Change(std::string text, std::size_t caret, ViewEvents& events);

  TEdit& edit_;
  std::string shown_;
  std::size_t caret_ = 0;
  std::size_t scroll_ = 0;
  std::optional<TPoint> caretCell_;
};

}  // namespace vk::toolkit::terminal
