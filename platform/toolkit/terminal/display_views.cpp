/*
 * Draws the controls that only show, from their models into a TextGrid. A label either fills its
 * cells or keeps the style of what is behind it, then writes its caption as wrapped or split lines
 * in the model's alignment. The gauge and the progress bar both go through BarView::DrawBar, which
 * draws one line with the done part in reverse video and the percentage centred in it. A bevel
 * becomes a frame or a single line along one edge of its cells. None of these draw methods changes
 * its model.
 */
#include "platform/toolkit/terminal/display_views.h"

#include <algorithm>
#include <string>

namespace vk::toolkit::terminal {

// A transparent label keeps a style made against the colour behind it (state.behind). An opaque
// label switches to the control's own style and fills its cells first. Lines past the bottom row
// are dropped.
void LabelView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  const TRect& cells = place.cells;
  CellStyle style = TransparentStyle(label_, state.behind);
  if (!label_.Transparent()) {
    style = ControlStyle(label_);
    grid.Fill(cells, style);
  }
  const std::vector<std::string> lines =
      label_.WordWrap() ? WrapText(label_.Caption(), cells.Width()) : SplitLines(label_.Caption());
  int row = cells.top;
  for (const std::string& line : lines) {
    if (row >= cells.bottom) break;
    const int width = static_cast<int>(line.size());
    int column = cells.left;
    // Example: for "abc" in cells from 10 to 30, right-justified text starts at 27, and centred
    // text starts at 10 + (20 - 3) / 2 = 18.
    if (label_.Alignment() == TAlignment::kRightJustify) column = cells.right - width;
    if (label_.Alignment() == TAlignment::kCenter)
      column = cells.left + (cells.Width() - width) / 2;
    // A line wider than the label starts at its left edge and is cut.
    grid.Text(std::max(column, cells.left), row++, line, style);
  }
}

void BarView::DrawBar(TextGrid& grid, const ViewPlace& place, int percent, TColor bar, TColor rest,
                      bool showPercent) {
  const TRect& cells = place.cells;
  const int width = cells.Width();
  // Example: a bar 20 columns wide at 37 percent has 20 * 37 / 100 = 7 done columns. The clamp
  // makes a value below 0 draw an empty bar and a value above 100 draw a full one.
  const int done = width * std::clamp(percent, 0, 100) / 100;
  // The done part in reverse video, so that it shows as a bar also where
  // the terminal has no colours.
  const CellStyle restStyle = StyleOf(bar, rest);
  CellStyle doneStyle = restStyle;
  doneStyle.reverse = true;
  const std::string text = showPercent ? std::to_string(percent) + "%" : std::string();
  // Example: "37%" in 20 columns starts 8 columns in, at (20 - 3) / 2. Each character takes the
  // done or rest style of its column, so the text reverses along with the bar. With no text, every
  // column is a space.
  const int textStart = cells.left + (width - static_cast<int>(text.size())) / 2;
  for (int column = cells.left; column < cells.right; ++column) {
    const int index = column - textStart;
    const char character = index >= 0 && index < static_cast<int>(text.size())
                               ? text[static_cast<std::size_t>(index)]
                               : ' ';
    // Only place.lineRow is drawn, even when the cells are taller than one row.
    grid.Put(column, place.lineRow, character, column - cells.left < done ? doneStyle : restStyle);
  }
}

void GaugeView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState&) {
  DrawBar(grid, place, gauge_.PercentDone(), gauge_.ForeColor(), gauge_.BackColor(),
          gauge_.ShowText());
}

void ProgressBarView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState&) {
  // The progress bar always shows its percentage, in the highlight-on-window colours rather than
  // colours from the model.
  DrawBar(grid, place, bar_.PercentDone(), kColorHighlight, kColorWindow, true);
}

void BevelView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  const TRect& cells = place.cells;
  // The gray foreground over state.behind draws the lines without a fill of their own. Box and
  // frame draw the same frame, and the spacer draws nothing. Bottom and right lines go on
  // cells.bottom - 1 and cells.right - 1, because those edges lie outside the rectangle.
  const CellStyle style = StyleOf(kColorGray, state.behind);
  switch (bevel_.Shape()) {
    case TBevelShape::kBox:
    case TBevelShape::kFrame:
      grid.Frame(cells, style);
      break;
    case TBevelShape::kTopLine:
      grid.HorizontalLine(cells.left, cells.top, cells.Width(), style);
      break;
    case TBevelShape::kBottomLine:
      grid.HorizontalLine(cells.left, cells.bottom - 1, cells.Width(), style);
      break;
    case TBevelShape::kLeftLine:
      grid.VerticalLine(cells.left, cells.top, cells.Height(), style);
      break;
    case TBevelShape::kRightLine:
      grid.VerticalLine(cells.right - 1, cells.top, cells.Height(), style);
      break;
    case TBevelShape::kSpacer:
      break;
  }
}

}  // namespace vk::toolkit::terminal
