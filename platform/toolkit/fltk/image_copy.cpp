/*
 * Converts a model bitmap once into RGBA bytes that the copy owns, then wraps those bytes in an
 * FLTK RGB image. The image reads the bytes in place, so bytes_ must live as long as image_.
 */
#include "platform/toolkit/fltk/image_copy.h"

namespace vk::toolkit::fltk {

ImageCopy::ImageCopy(const TBitmap& bitmap) : width_(bitmap.Width()), height_(bitmap.Height()) {
  bytes_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  std::size_t at = 0;
  for (std::uint32_t pixel : bitmap.Pixels()) {
    // Each pixel is 0xAARRGGBB: red, green and blue come from bits 16, 8 and 0, and alpha from the
    // top byte goes last.
    bytes_[at++] = static_cast<uchar>((pixel >> 16) & 0xFF);
    bytes_[at++] = static_cast<uchar>((pixel >> 8) & 0xFF);
    bytes_[at++] = static_cast<uchar>(pixel & 0xFF);
    bytes_[at++] = static_cast<uchar>(pixel >> 24);
  }
  image_ = std::make_unique<Fl_RGB_Image>(bytes_.data(), width_, height_, 4);
}

void ImageCopy::Draw(int x, int y) { image_->draw(x, y); }

void ImageCopy::DrawScaled(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (w == width_ && h == height_) {
    image_->draw(x, y);
    return;
  }
  if (!scaled_ || scaled_->w() != w || scaled_->h() != h) scaled_.reset(image_->copy(w, h));
  scaled_->draw(x, y);
}

}  // namespace vk::toolkit::fltk
