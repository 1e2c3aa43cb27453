#pragma once
// An FLTK image of a model bitmap (RGBA bytes), owning its pixels.

#include <FL/Fl_Image.H>
#include <FL/Fl_RGB_Image.H>

#include <memory>
#include <vector>

#include "platform/toolkit/graphics.h"

namespace vk::toolkit::fltk {

class ImageCopy {
 public:
  explicit ImageCopy(const TBitmap& bitmap);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Draw(int x, int y);
  // Drawn scaled to w x h; the scaled copy is kept while the size stays.
  void DrawScaled(int x, int y, int w, int h);

 private:
  int width_;
  int height_;
  std::vector<uchar> bytes_;
  std::unique_ptr<Fl_RGB_Image> image_;
  std::unique_ptr<Fl_Image> scaled_;
};

}  // namespace vk::toolkit::fltk
