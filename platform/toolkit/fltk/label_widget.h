#pragma once
// A label drawn as the toolkit draws one: its colour unless transparent,
// its text aligned and, when asked, wrapped, clipped to its place.

#include <FL/Fl_Widget.H>

#include <string>

#include "platform/toolkit/controls.h"

namespace vk::toolkit::fltk {

class LabelWidget : public Fl_Widget {
 public:
  LabelWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  void Set(const TLabel& label);
  void draw() override;

 private:
  std::string text_;
  TFont font_;
  bool transparent_ = false;
  bool wrap_ = false;
  TAlignment alignment_ = TAlignment::kLeftJustify;
};

}  // namespace vk::toolkit::fltk
