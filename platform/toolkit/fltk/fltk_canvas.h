#pragma once
// The canvas of a form's paint, drawing with FLTK in window coordinates.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/toolkit/fltk/image_copy.h"
#include "platform/toolkit/graphics.h"

namespace vk::toolkit::fltk {

class FltkCanvas : public TCanvas {
 public:
  void Draw(int x, int y, const TBitmap& bitmap) override;
  void StretchDraw(const TRect& rect, const TBitmap& bitmap) override;
  void FillRect(const TRect& rect) override;
  void TextOut(int x, int y, std::string_view text) override;
  int TextWidth(std::string_view text) override;

 private:
  // A paint handler draws the same bitmap many times (tiles): convert once.
  ImageCopy& Copy(const TBitmap& bitmap);
  std::unique_ptr<ImageCopy> copy_;
  const TBitmap* source_ = nullptr;
  const std::uint32_t* data_ = nullptr;
};

// The width in pixels of a Windows-1252 text in font.
int TextWidthIn(const TFont& font, std::string_view text);

}  // namespace vk::toolkit::fltk
