/*
 * Maps the model's colours, fonts, texts and keys to FLTK's and back, as free functions with no
 * shared state.
 */
#include "platform/toolkit/fltk/fltk_conversions.h"

#include <algorithm>
#include <cctype>

#include "platform/base/code_page.h"

namespace vk::toolkit::fltk {

Fl_Color ToFl(TColor color) {
  // The colour goes through ResolveColor first, and only its red, green and blue parts reach FLTK.
  const TColor plain = ResolveColor(color);
  return fl_rgb_color(static_cast<uchar>(RedOf(plain)), static_cast<uchar>(GreenOf(plain)),
                      static_cast<uchar>(BlueOf(plain)));
}

Fl_Font ToFlFace(const TFont& font) {
  std::string name = font.name;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  Fl_Font face = FL_HELVETICA;
  // A name containing "times", or starting with "serif", gives Times. Courier is checked last, so
  // it wins. For example, "Courier New Bold" with bold set gives FL_COURIER + FL_BOLD.
  if (name.find("times") != std::string::npos || name.find("serif") == 0) face = FL_TIMES;
  if (name.find("courier") != std::string::npos) face = FL_COURIER;
  if (font.bold) face += FL_BOLD;
  if (font.italic) face += FL_ITALIC;
  return face;
}

int ToFlSize(const TFont& font) {
  // A size in points to the nearest pixel on a 96-dpi screen: the forms'
  // 8 points are 11 pixels, as Windows draws them.
  const int pixels = font.height != 0 ? font.PixelHeight() : (font.size * 96 + 36) / 72;
  return std::max(pixels, 6);
}

std::string ToScreenText(std::string_view text) {
  std::string utf8 = vk::platform::ToUtf8(text);
  // Every carriage return becomes a line feed, so a CR LF pair becomes two line feeds.
  std::replace(utf8.begin(), utf8.end(), '\r', '\n');
  return utf8;
}

std::string EscapeSymbols(std::string text) {
  std::string out;
  for (char c : text) {
    out += c;
    // Each '@' is doubled, so "a@b" becomes "a@@b", which FLTK draws with one literal '@'.
    if (c == '@') out += '@';
  }
  return out;
}

std::uint16_t ToVirtualKey(int key) {
  switch (key) {
    case FL_Escape:
      return kKeyEscape;
    case FL_Enter:
    case FL_KP_Enter:
      return kKeyReturn;
    case FL_Tab:
      return kKeyTab;
    case FL_BackSpace:
      return kKeyBack;
    case FL_Left:
      return kKeyLeft;
    case FL_Up:
      return kKeyUp;
    case FL_Right:
      return kKeyRight;
    case FL_Down:
      return kKeyDown;
    case FL_Delete:
      return kKeyDelete;
    case ' ':
      return kKeySpace;
    default:
      break;
  }
  // F1 to F12 map in order: FL_F + 5 gives kKeyF1 + 4.
  if (key >= FL_F + 1 && key <= FL_F + 12) return static_cast<std::uint16_t>(kKeyF1 + key - FL_F - 1);
  // Lower-case letters are returned in upper case, so 'q' gives 'Q'. Digits pass through
  // unchanged, and any other key gives 0.
  if (key >= 'a' && key <= 'z') return static_cast<std::uint16_t>(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return static_cast<std::uint16_t>(key);
  return 0;
}

TShiftState ToShift(int state) {
  TShiftState shift = kShiftNone;
  if (state & FL_SHIFT) shift |= kShiftShift;
  if (state & FL_ALT) shift |= kShiftAlt;
  if (state & FL_CTRL) shift |= kShiftControl;
  return shift;
}

}  // namespace vk::toolkit::fltk
