/*
 * Draws panels and group boxes as a block filled with the control's colours, with a frame where
 * one is needed, beneath the controls they hold. Captions are parsed for their access key and
 * drawn through DrawAccessText.
 */
#include "platform/toolkit/terminal/container_views.h"

#include <algorithm>

namespace vk::toolkit::terminal {

void PanelView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState&) {
  const TRect& cells = place.cells;
  const CellStyle style = ControlStyle(panel_);
  grid.Fill(cells, style);
  // Any bevel, or a single border line, gives the same frame.
  if (panel_.BevelOuter() != TBevelCut::kNone || panel_.BevelInner() != TBevelCut::kNone ||
      panel_.BorderStyle() == TBorderLine::kSingle)
    grid.Frame(cells, style);
  const AccessText caption = ParseAccessKey(panel_.Caption());
  const int width = static_cast<int>(caption.text.size());
  // If the caption is wider than the panel, it starts at the left edge; with 4 rows, the caption
  // goes on row top + 1.
  DrawAccessText(grid, cells.left + std::max(0, (cells.Width() - width) / 2),
                 cells.top + (cells.Height() - 1) / 2, caption, style);
}

void GroupBoxView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState&) {
  const TRect& cells = place.cells;
  const CellStyle style = ControlStyle(box_);
  grid.Fill(cells, style);
  grid.Frame(cells, style);
  AccessText caption = ParseAccessKey(box_.Caption());
  // A group box without a caption keeps its top line unbroken.
  if (caption.text.empty()) return;
  // The spaces set the caption off from the frame line, and the leading one shifts the access key
  // by one.
  caption.text = " " + caption.text + " ";
  if (caption.accessIndex >= 0) ++caption.accessIndex;
  DrawAccessText(grid, cells.left + 1, cells.top, caption, style);
}

}  // namespace vk::toolkit::terminal
