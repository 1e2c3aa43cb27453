#pragma once
// The model's colours, fonts, texts and keys as FLTK takes them, and FLTK's
// keys as the model's.

#include <FL/Enumerations.H>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/graphics.h"

namespace vk::toolkit::fltk {

Fl_Color ToFl(TColor color);
Fl_Font ToFlFace(const TFont& font);
int ToFlSize(const TFont& font);

// Gives a widget that shows text of its own (an input, a browser, a choice)
// the control's font.
template <typename TextWidget>
void ApplyTextFont(TextWidget& widget, const TFont& font) {
  widget.textfont(ToFlFace(font));
  widget.textsize(ToFlSize(font));
  widget.textcolor(ToFl(font.color));
}

// Window texts: UTF-8, with the system's line break (character 13) as a
// line feed.
std::string ToScreenText(std::string_view text);

// Labels drawn by FLTK read '@' as a symbol; the program's texts mean it
// literally.
std::string EscapeSymbols(std::string text);

// The virtual key of an FLTK key; 0 for keys the model does not know.
std::uint16_t ToVirtualKey(int key);
TShiftState ToShift(int state);

}  // namespace vk::toolkit::fltk
