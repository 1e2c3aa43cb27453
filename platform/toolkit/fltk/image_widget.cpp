/*
 * Set keeps an ImageCopy of the image control's bitmap, and draw paints that copy clipped to the
 * widget's bounds.
 */
#include "platform/toolkit/fltk/image_widget.h"

#include <FL/fl_draw.H>

namespace vk::toolkit::fltk {

void ImageWidget::Set(const TImage& image) {
  if (image.Picture().Bitmap() != bitmap_) {
    bitmap_ = image.Picture().Bitmap();
    copy_.reset();
    if (bitmap_ && !bitmap_->Empty()) copy_ = std::make_unique<ImageCopy>(*bitmap_);
  }
  stretch_ = image.Stretch();
  center_ = image.Center();
}

void ImageWidget::draw() {
  if (!copy_) return;
  fl_push_clip(x(), y(), w(), h());
  if (stretch_) {
    copy_->DrawScaled(x(), y(), w(), h());
  } else if (center_) {
    // A 40-wide picture in a 100-wide widget starts 30 pixels in. A wider picture gets a negative
    // offset, and the clip trims both sides.
    copy_->Draw(x() + (w() - copy_->Width()) / 2, y() + (h() - copy_->Height()) / 2);
  } else {
    copy_->Draw(x(), y());
  }
  fl_pop_clip();
}

}  // namespace vk::toolkit::fltk
