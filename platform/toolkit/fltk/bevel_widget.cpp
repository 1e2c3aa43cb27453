/*
 * Draws a bevel from the shape and style that Set copies from the model. Boxes and frames use
 * FLTK's thin or engraved and embossed frame boxes. Each line shape is two one-pixel strokes in
 * contrasting colours, and a spacer draws nothing.
 */
#include "platform/toolkit/fltk/bevel_widget.h"

#include <FL/fl_draw.H>

namespace vk::toolkit::fltk {

void BevelWidget::Set(const TBevel& bevel) {
  shape_ = bevel.Shape();
  lowered_ = bevel.Style() == TBevelStyle::kLowered;
}

void BevelWidget::draw() {
  const Fl_Color dark = FL_DARK3;
  const Fl_Color light = FL_WHITE;
  // When lowered, the dark stroke comes first and the light one follows; raised swaps them.
  const Fl_Color first = lowered_ ? dark : light;
  const Fl_Color second = lowered_ ? light : dark;
  // r and b are the last pixel column and row inside the widget: x 10 with w 5 gives r 14.
  const int r = x() + w() - 1;
  const int b = y() + h() - 1;
  auto horizontal = [&](int yy) {
    fl_color(first);
    fl_xyline(x(), yy, r);
    fl_color(second);
    fl_xyline(x(), yy + 1, r);
  };
  auto vertical = [&](int xx) {
    fl_color(first);
    fl_yxline(xx, y(), b);
    fl_color(second);
    fl_yxline(xx + 1, y(), b);
  };
  switch (shape_) {
    case TBevelShape::kBox:
      fl_draw_box(lowered_ ? FL_THIN_DOWN_FRAME : FL_THIN_UP_FRAME, x(), y(), w(), h(), FL_BLACK);
      break;
    case TBevelShape::kFrame:
      fl_draw_box(lowered_ ? FL_ENGRAVED_FRAME : FL_EMBOSSED_FRAME, x(), y(), w(), h(), FL_BLACK);
      break;
    case TBevelShape::kTopLine:
      horizontal(y());
      break;
    case TBevelShape::kBottomLine:
      // A line pair fills yy and yy+1, so the bottom line starts at b-1 to keep its second stroke
      // on b and inside the widget; the right line does the same with r-1.
      horizontal(b - 1);
      break;
    case TBevelShape::kLeftLine:
      vertical(x());
      break;
    case TBevelShape::kRightLine:
      vertical(r - 1);
      break;
    case TBevelShape::kSpacer:
      break;
  }
}

}  // namespace vk::toolkit::fltk
