/*
 * Set copies what the gauge shows into the widget, and draw paints from those copies alone,
 * without reading the model.
 */
#include "platform/toolkit/fltk/gauge_widget.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {

void GaugeWidget::Set(const TGauge& gauge) {
  percent_ = gauge.PercentDone();
  showText_ = gauge.ShowText();
  fore_ = ToFl(gauge.ForeColor());
  back_ = ToFl(gauge.BackColor());
  font_ = gauge.Font();
}

void GaugeWidget::draw() {
  fl_draw_box(FL_DOWN_BOX, x(), y(), w(), h(), back_);
  const int inner = w() - 4;
  // A 2-pixel frame on each side leaves w - 4 to fill. With width 104 and 37 percent, 100 * 37 /
  // 100 = 37 pixels are filled.
  const int filled = inner * std::clamp(percent_, 0, 100) / 100;
  if (filled > 0) fl_rectf(x() + 2, y() + 2, filled, h() - 4, fore_);
  if (!showText_) return;
  const std::string text = std::to_string(percent_) + "%";
  fl_font(ToFlFace(font_), ToFlSize(font_));
  fl_color(ToFl(font_.color));
  fl_draw(text.c_str(), x(), y(), w(), h(), FL_ALIGN_CENTER, nullptr, 0);
}

}  // namespace vk::toolkit::fltk
