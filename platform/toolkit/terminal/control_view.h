#pragma once
// A control on a text screen: one view per kind of control draws it into
// the grid and takes the keys meant for it. The backend keeps a view for
// each control it shows; MakeControlView picks the view of a kind.

#include <functional>
#include <memory>
#include <optional>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/terminal/terminal_device.h"
#include "platform/toolkit/terminal/text_grid.h"
#include "platform/toolkit/terminal/text_lines.h"

namespace vk::toolkit::terminal {

// Where a control is drawn: its cells on the screen, and the screen row
// that one-line kinds write their line in (within the cells).
struct ViewPlace {
  TRect cells;
  int lineRow = 0;
};

struct ViewState {
  // The control has the focus in the form that takes input.
  bool focused = false;
  // The colour of the parent, which shows where the control is
  // transparent.
  TColor behind = kColorButtonFace;
};

// What the views change in the model goes through the application, so a
// handler's exception reaches the standard handler.
class ViewEvents {
 public:
  virtual void Dispatch(const std::function<void()>& event) = 0;

 protected:
  ~ViewEvents() = default;
};

class ControlView {
 public:
  virtual ~ControlView() = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  // Draws the control; the grid's clip is its parent's client area.
  virtual void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) = 0;
  // A key that neither the key handlers nor the dialog keys of the model
  // took while the control had the focus; true when the control used it.
  virtual bool Key(const TerminalInput& /*input*/, ViewEvents& /*events*/) { return false; }
  // A key the control takes before the model's dialog keys (the folder
  // list opens its highlighted folder on Enter); true when it did.
  virtual bool KeyFirst(const TerminalInput& /*input*/, ViewEvents& /*events*/) { return false; }
  // Where the terminal's cursor stands while the control has the focus;
  // none hides it. Valid after Draw.
  virtual std::optional<TPoint> Caret() const { return std::nullopt; }

 protected:
  ControlView() = default;
};

// The view of control's kind; null for a form.
std::unique_ptr<ControlView> MakeControlView(TControl& control);

// The colours of a control's text on its own colour, dimmed while it is
// disabled.
CellStyle ControlStyle(const TControl& control);
// The colours of a control's text on the colour behind it.
CellStyle TransparentStyle(const TControl& control, TColor behind);
// A caption with its access key underlined.
void DrawAccessText(TextGrid& grid, int column, int row, const AccessText& text,
                    const CellStyle& style);

}  // namespace vk::toolkit::terminal
