#pragma once
// A bevel: a sunken or raised box, frame or line.

#include <FL/Fl_Widget.H>

#include "platform/toolkit/controls.h"

namespace vk::toolkit::fltk {

class BevelWidget : public Fl_Widget {
 public:
  BevelWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  void Set(const TBevel& bevel);
  void draw() override;

 private:
  TBevelShape shape_ = TBevelShape::kBox;
  bool lowered_ = true;
};

}  // namespace vk::toolkit::fltk
