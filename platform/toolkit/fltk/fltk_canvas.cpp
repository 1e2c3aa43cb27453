/*
 * Implements the model's canvas with FLTK's drawing calls, which draw into the window being
 * painted. Bitmaps pass through one cached ImageCopy, which Copy rebuilds only when a different
 * bitmap or pixel buffer arrives. Text is converted to UTF-8 and measured with the same font
 * mapping that TextWidthIn uses.
 */
#include "platform/toolkit/fltk/fltk_canvas.h"

#include <FL/fl_draw.H>

#include <string>

#include "platform/base/code_page.h"
#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {

void FltkCanvas::Draw(int x, int y, const TBitmap& bitmap) { Copy(bitmap).Draw(x, y); }

void FltkCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
  Copy(bitmap).DrawScaled(rect.left, rect.top, rect.Width(), rect.Height());
}

void FltkCanvas::FillRect(const TRect& rect) {
  fl_rectf(rect.left, rect.top, rect.Width(), rect.Height(), ToFl(brush.color));
}

void FltkCanvas::TextOut(int x, int y, std::string_view text) {
  fl_font(ToFlFace(font), ToFlSize(font));
  fl_color(ToFl(font.color));
  const std::string utf8 = vk::platform::ToUtf8(text);
  // fl_draw places text by its baseline, but y is the top of the text, so height minus descent
  // moves it down to the baseline.
  fl_draw(utf8.c_str(), x, y + fl_height() - fl_descent());
}

int FltkCanvas::TextWidth(std::string_view text) { return TextWidthIn(font, text); }

ImageCopy& FltkCanvas::Copy(const TBitmap& bitmap) {
  if (!copy_ || source_ != &bitmap || data_ != bitmap.Pixels().data()) {
    copy_ = std::make_unique<ImageCopy>(bitmap);
    source_ = &bitmap;
    data_ = bitmap.Pixels().data();
  }
  return *copy_;
}

int TextWidthIn(const TFont& font, std::string_view text) {
  fl_font(ToFlFace(font), ToFlSize(font));
  const std::string utf8 = vk::platform::ToUtf8(text);
  return static_cast<int>(fl_width(utf8.c_str()));
}

}  // namespace vk::toolkit::fltk
