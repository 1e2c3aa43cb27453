/*
 * Converts the model's pixel geometry into character cells, using divisions that round toward
 * negative infinity so that negative coordinates map the same way as positive ones. PlaceForm
 * centres or maximises a form and derives its client rectangle. ControlCells and LineRow first add
 * the parents' offsets up to the form, then round. Intersect and Offset are rectangle helpers
 * counted in cells.
 */
#include "platform/toolkit/terminal/cell_layout.h"

#include <algorithm>

namespace vk::toolkit::terminal {
namespace {

int FloorDivide(int value, int divisor) {
  // Plain division truncates toward zero; this rounds down instead, e.g. FloorDivide(-7, 6) is -2
  // where -7 / 6 is -1.
  const int quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Nearest, with halves rounding up: RoundDivide(9, 6) = FloorDivide(12, 6) = 2, and RoundDivide(8,
// 6) = FloorDivide(11, 6) = 1.
int RoundDivide(int value, int divisor) { return FloorDivide(value + divisor / 2, divisor); }

// E.g. CeilDivide(461, 6) = FloorDivide(466, 6) = 77.
int CeilDivide(int value, int divisor) { return FloorDivide(value + divisor - 1, divisor); }

// The control's rectangle in its form's client pixels: the model places it
// in its parent's client area.
TRect ClientPixels(const TControl& control) {
  TRect rect = control.BoundsRect();
  // Adds the offset of each parent below the form; the form's own client area is the origin.
  for (const TWinControl* parent = control.Parent(); parent && parent->Kind() != ControlKind::kForm;
       parent = parent->Parent()) {
    rect = Offset(rect, parent->Left(), parent->Top());
  }
  return rect;
}

// The cells [first, end) of a pixel extent [start, stop).
std::pair<int, int> CellSpan(int start, int stop, int scale) {
  const int first = RoundDivide(start, scale);
  const int end = RoundDivide(stop, scale);
  // With scale 6, pixels [10, 40) give cells [2, 7). [13, 14) rounds to [2, 2), which is empty, so
  // it gets the cell its centre falls in: FloorDivide(27, 12) = 2, giving [2, 3).
  if (end > first) return {first, end};
  const int centre = FloorDivide(start + stop, 2 * scale);
  return {centre, centre + 1};
}

}  // namespace

TSize ScreenPixels(TSize cells) {
  return TSize{cells.width * kPixelsPerColumn, cells.height * kPixelsPerRow};
}

TSize NeededCells(const TForm& form) {
  if (form.WindowState() == TWindowState::kMaximized) return TSize{0, 0};
  // A frame takes one column on each side and one row at the top and bottom.
  const int frame = form.BorderStyle() == TBorderStyle::kNone ? 0 : 2;
  // E.g. a bordered form of 461 x 300 pixels needs 77 + 2 = 79 columns and 19 + 2 = 21 rows.
  return TSize{CeilDivide(form.Width(), kPixelsPerColumn) + frame,
               CeilDivide(form.Height(), kPixelsPerRow) + frame};
}

FormPlace PlaceForm(const TForm& form, TSize screen) {
  FormPlace place;
  place.framed = form.BorderStyle() != TBorderStyle::kNone;
  if (form.WindowState() == TWindowState::kMaximized) {
    place.outer = TRect{0, 0, screen.width, screen.height};
  } else {
    const TSize size = NeededCells(form);
    // A form larger than the screen gets a negative origin.
    place.outer = MakeRect((screen.width - size.width) / 2, (screen.height - size.height) / 2,
                           size.width, size.height);
  }
  // The client area of a framed form is one cell in from the frame on every side.
  place.client = place.framed ? TRect{place.outer.left + 1, place.outer.top + 1,
                                      place.outer.right - 1, place.outer.bottom - 1}
                              : place.outer;
  return place;
}

TRect ControlCells(const TControl& control) {
  const TRect pixels = ClientPixels(control);
  const auto [left, right] = CellSpan(pixels.left, pixels.right, kPixelsPerColumn);
  const auto [top, bottom] = CellSpan(pixels.top, pixels.bottom, kPixelsPerRow);
  return TRect{left, top, right, bottom};
}

int LineRow(const TControl& control) {
  const TRect pixels = ClientPixels(control);
  // E.g. a control spanning pixel rows 40 to 61 has its centre at FloorDivide(101, 32) = row 3.
  return FloorDivide(pixels.top + pixels.bottom, 2 * kPixelsPerRow);
}

TRect Intersect(const TRect& a, const TRect& b) {
  TRect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  // For disjoint rectangles, the right and bottom edges are clamped so the result is empty rather
  // than negative in size.
  if (both.right < both.left) both.right = both.left;
  if (both.bottom < both.top) both.bottom = both.top;
  return both;
}

TRect Offset(const TRect& rect, int columns, int rows) {
  return TRect{rect.left + columns, rect.top + rows, rect.right + columns, rect.bottom + rows};
}

}  // namespace vk::toolkit::terminal
