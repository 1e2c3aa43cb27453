#pragma once
// A text screen being drawn: a grid of cells, each a Windows-1252
// character or a piece of a frame line, in one of the eight terminal
// colours. The backend draws the forms into a grid and the terminal shows
// it; tests read it as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/graphics.h"

namespace vk::toolkit::terminal {

// The eight colours every colour terminal has, in their usual numbering.
enum class TextColor : std::uint8_t {
  kBlack,
  kRed,
  kGreen,
  kYellow,
  kBlue,
  kMagenta,
  kCyan,
  kWhite
};

// The terminal colour nearest to a model colour (system colours resolved).
TextColor NearestTextColor(TColor color);

// The screen where no window is: white on black, as most terminals are.
struct CellStyle {
  TextColor foreground = TextColor::kWhite;
  TextColor background = TextColor::kBlack;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool dim = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Text of one model colour on another; where both come out as the same
// terminal colour the text turns black or white, whichever shows.
CellStyle StyleOf(TColor text, TColor background);

enum class LinePiece : std::uint8_t {
  kNone,
  kHorizontal,
  kVertical,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
};

struct Cell {
  char character = ' ';
  LinePiece line = LinePiece::kNone;  // drawn instead of the character
  CellStyle style;
};

class TextGrid {
 public:
  explicit TextGrid(TSize size);

  TSize Size() const { return size_; }
  const Cell& At(int column, int row) const;

  // What is drawn lands inside the clip rectangle (at first the whole
  // grid); SetClip takes the part of the rectangle on the grid.
  const TRect& Clip() const { return clip_; }
  void SetClip(const TRect& clip);

  void Put(int column, int row, char character, const CellStyle& style);
  // Windows-1252 text on one row; control characters show as spaces.
  void Text(int column, int row, std::string_view text, const CellStyle& style);
  void Fill(const TRect& rect, const CellStyle& style);
  void HorizontalLine(int column, int row, int length, const CellStyle& style);
  void VerticalLine(int column, int row, int length, const CellStyle& style);
  // The outline of rect; nothing where it is narrower or lower than two cells.
  void Frame(const TRect& rect, const CellStyle& style);
  // Changes the style of a drawn cell, keeping what it shows.
  void Restyle(int column, int row, const CellStyle& style);

  // Where the terminal's cursor shows; none hides it.
  std::optional<TPoint> cursor;

  // A row as plain text, frame lines as '-', '|' and '+' (Windows-1252).
  std::string RowText(int row) const;
  // Every row, each ending in a line feed.
  std::string ScreenText() const;

 private:
  Cell* Writable(int column, int row);
  TSize size_;
  TRect clip_;
  std::vector<Cell> cells_;
};

}  // namespace vk::toolkit::terminal
