/*
 * Set takes a snapshot of the label's text, font, flags and colour, and draw paints only from that
 * snapshot.
 */
#include "platform/toolkit/fltk/label_widget.h"

#include <FL/fl_draw.H>

#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {

void LabelWidget::Set(const TLabel& label) {
  // The caption becomes UTF-8 with line feeds first, and then its '@' signs are doubled.
  text_ = EscapeSymbols(ToScreenText(label.Caption()));
  font_ = label.Font();
  transparent_ = label.Transparent();
  wrap_ = label.WordWrap();
  alignment_ = label.Alignment();
  color(ToFl(label.Color()));
}

void LabelWidget::draw() {
  if (!transparent_) fl_rectf(x(), y(), w(), h(), color());
  fl_font(ToFlFace(font_), ToFlSize(font_));
  fl_color(active_r() ? ToFl(font_.color) : fl_inactive(ToFl(font_.color)));
  // The text always starts at the top. FLTK centres it when no side flag is set, so only left and
  // right justification add a flag.
  Fl_Align align = FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP;
  if (alignment_ == TAlignment::kLeftJustify) align |= FL_ALIGN_LEFT;
  if (alignment_ == TAlignment::kRightJustify) align |= FL_ALIGN_RIGHT;
  if (wrap_) align |= FL_ALIGN_WRAP;
  fl_push_clip(x(), y(), w(), h());
  fl_draw(text_.c_str(), x(), y(), w(), h(), align, nullptr, 1);
  fl_pop_clip();
}

}  // namespace vk::toolkit::fltk
