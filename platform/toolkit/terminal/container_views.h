#pragma once
// Panels and group boxes: their colour behind their controls, and a frame
// where they have one. Their controls draw above them.

#include "platform/toolkit/terminal/control_view.h"

namespace vk::toolkit::terminal {

// A panel with a bevel or a border line is framed; its caption stands in
// its middle.
class PanelView : public ControlView {
 public:
  explicit PanelView(TPanel& panel) : panel_(panel) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;

 private:
  TPanel& panel_;
};

// A frame with the caption in its top line.
class GroupBoxView : public ControlView {
 public:
  explicit GroupBoxView(TGroupBox& box) : box_(box) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;

 private:
  TGroupBox& box_;
};

}  // namespace vk::toolkit::terminal
