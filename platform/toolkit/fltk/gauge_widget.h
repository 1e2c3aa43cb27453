#pragma once
// A gauge: a sunken box filled to its percentage in the fore colour, the
// rest in the back colour, with the percentage written in it when asked.

#include <FL/Fl_Widget.H>

#include "platform/toolkit/controls.h"

namespace vk::toolkit::fltk {

class GaugeWidget : public Fl_Widget {
 public:
  GaugeWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  void Set(const TGauge& gauge);
  void draw() override;

 private:
  int percent_ = 0;
  bool showText_ = true;
  Fl_Color fore_ = FL_BLACK;
  Fl_Color back_ = FL_WHITE;
  TFont font_;
};

}  // namespace vk::toolkit::fltk
