#pragma once
// Forms as text screens: the fixed scale from the forms' pixels to
// character cells, and where forms and controls land on the screen.
//
// A cell stands for 6 x 16 pixels. At that scale the widest window of the
// program (461 pixels, and its frame) fits an 80-column terminal, the
// texts get about as many characters a line as the forms were laid out
// for, and lines the forms put 16 pixels or more apart get rows of their
// own.
// Rectangles of cells are TRects counted in cells.

#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/graphics.h"

namespace vk::toolkit::terminal {

inline constexpr int kPixelsPerColumn = 6;
inline constexpr int kPixelsPerRow = 16;

// A screen of columns x rows as the model measures it, in pixels.
TSize ScreenPixels(TSize cells);

// Where a shown form lands: the frame and title around the client area,
// where the controls go. A form without a border has no frame.
struct FormPlace {
  TRect outer;
  TRect client;
  bool framed = false;
};
// A maximised form fills the screen; any other is centred on it, whatever
// its place in pixels (the program's windows are centred or maximised).
FormPlace PlaceForm(const TForm& form, TSize screen);
// The columns and rows a form needs, frame included; none for a maximised
// form, which takes what the screen has.
TSize NeededCells(const TForm& form);

// A control's cells relative to its form's client area: its edges, in the
// form's client pixels, rounded to the nearest cell. A control narrower or
// lower than that gets the one column or row its centre falls in.
TRect ControlCells(const TControl& control);
// The row a one-line control (a button, an edit field, a check box, a bar)
// writes its line in: the one its centre falls in, relative to the client
// area like ControlCells.
int LineRow(const TControl& control);

TRect Intersect(const TRect& a, const TRect& b);
TRect Offset(const TRect& rect, int columns, int rows);

}  // namespace vk::toolkit::terminal
