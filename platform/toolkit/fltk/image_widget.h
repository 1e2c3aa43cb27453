#pragma once
// An image control: its picture stretched to the place, centred, or at the
// top left corner, clipped.

#include <FL/Fl_Widget.H>

#include <memory>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/fltk/image_copy.h"

namespace vk::toolkit::fltk {

class ImageWidget : public Fl_Widget {
 public:
  ImageWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  // Converts the picture again only when it is another bitmap.
  void Set(const TImage& image);
  void draw() override;

 private:
  std::shared_ptr<const TBitmap> bitmap_;
  std::unique_ptr<ImageCopy> copy_;
  bool stretch_ = false;
  bool center_ = false;
};

}  // namespace vk::toolkit::fltk
