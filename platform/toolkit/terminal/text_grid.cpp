/*
 * Holds a screen as a row-major vector of cells and draws text, fills and frame lines into it.
 * Every write goes through Writable, which drops cells outside the current clip rectangle. Model
 * colours map to the eight terminal colours by turning each channel into one bit. StyleOf changes
 * the text colour when text and background would come out the same. RowText and ScreenText turn
 * the grid back into plain text, with frame pieces as ASCII marks.
 */
#include "platform/toolkit/terminal/text_grid.h"

#include <algorithm>

#include "platform/toolkit/terminal/cell_layout.h"

namespace vk::toolkit::terminal {
namespace {

// The four colours with the green bit set. StyleOf puts black text on these and white text on the
// rest.
bool IsLight(TextColor color) {
  return color == TextColor::kWhite || color == TextColor::kYellow || color == TextColor::kCyan ||
         color == TextColor::kGreen;
}

char PlainCharacter(const Cell& cell) {
  switch (cell.line) {
    case LinePiece::kNone:
      return cell.character;
    case LinePiece::kHorizontal:
      return '-';
    case LinePiece::kVertical:
      return '|';
    default:
      return '+';
  }
}

}  // namespace

// Red adds 1, green 2 and blue 4, matching TextColor's numbering. A colour with red 0xFF, green
// 0x80 and blue 0 gives 1 | 2 = 3, yellow.
TextColor NearestTextColor(TColor color) {
  const TColor plain = ResolveColor(color);
  // A channel counts from a little below half: navy, maroon and teal keep
  // their hue, and silver and grey both come out as the terminal's white.
  constexpr int kOn = 0x60;
  const int bits = (RedOf(plain) >= kOn ? 1 : 0) | (GreenOf(plain) >= kOn ? 2 : 0) |
                   (BlueOf(plain) >= kOn ? 4 : 0);
  return static_cast<TextColor>(bits);
}

// Black text on a black background gives the same colour twice, and black is not light, so the
// text becomes white.
CellStyle StyleOf(TColor text, TColor background) {
  CellStyle style;
  style.background = NearestTextColor(background);
  style.foreground = NearestTextColor(text);
  if (style.foreground == style.background)
    style.foreground = IsLight(style.background) ? TextColor::kBlack : TextColor::kWhite;
  return style;
}

// A negative size is clamped to 0, giving an empty grid; the clip starts as the whole grid.
TextGrid::TextGrid(TSize size)
    : size_{std::max(size.width, 0), std::max(size.height, 0)},
      clip_{0, 0, size_.width, size_.height},
      cells_(static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height)) {}

// Reads regardless of the clip. The flat index is row * width + column, checked by vector::at.
const Cell& TextGrid::At(int column, int row) const {
  return cells_.at(static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.width) +
                   static_cast<std::size_t>(column));
}

// Intersecting with the grid lets Writable's bounds test alone keep every write inside the vector.
void TextGrid::SetClip(const TRect& clip) {
  clip_ = Intersect(clip, TRect{0, 0, size_.width, size_.height});
}

Cell* TextGrid::Writable(int column, int row) {
  if (column < clip_.left || column >= clip_.right || row < clip_.top || row >= clip_.bottom)
    return nullptr;
  return &cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.width) +
                 static_cast<std::size_t>(column)];
}

// Writing a character clears any line piece, so text over a frame replaces it.
void TextGrid::Put(int column, int row, char character, const CellStyle& style) {
  if (Cell* cell = Writable(column, row)) {
    const auto byte = static_cast<unsigned char>(character);
    // Control characters would move the terminal's cursor; the five bytes
    // Windows-1252 leaves undefined are control characters too.
    const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                         byte == 0x8F || byte == 0x90 || byte == 0x9D;
    *cell = Cell{control ? ' ' : character, LinePiece::kNone, style};
  }
}

// One cell per byte, with no wrapping. Bytes past the clip are dropped one by one.
void TextGrid::Text(int column, int row, std::string_view text, const CellStyle& style) {
  for (char c : text) Put(column++, row, c, style);
}

void TextGrid::Fill(const TRect& rect, const CellStyle& style) {
  for (int row = rect.top; row < rect.bottom; ++row) {
    for (int column = rect.left; column < rect.right; ++column) Put(column, row, ' ', style);
  }
}

void TextGrid::HorizontalLine(int column, int row, int length, const CellStyle& style) {
  for (int i = 0; i < length; ++i) {
    // The character stays a space, because the line piece is drawn instead.
    if (Cell* cell = Writable(column + i, row)) *cell = Cell{' ', LinePiece::kHorizontal, style};
  }
}

void TextGrid::VerticalLine(int column, int row, int length, const CellStyle& style) {
  for (int i = 0; i < length; ++i) {
    if (Cell* cell = Writable(column, row + i)) *cell = Cell{' ', LinePiece::kVertical, style};
  }
}

// A 10x4 rectangle gets 8-cell lines along its top and bottom, 2-cell lines down its sides, and
// four corners.
void TextGrid::Frame(const TRect& rect, const CellStyle& style) {
  if (rect.Width() < 2 || rect.Height() < 2) return;
  HorizontalLine(rect.left + 1, rect.top, rect.Width() - 2, style);
  HorizontalLine(rect.left + 1, rect.bottom - 1, rect.Width() - 2, style);
  VerticalLine(rect.left, rect.top + 1, rect.Height() - 2, style);
  VerticalLine(rect.right - 1, rect.top + 1, rect.Height() - 2, style);
  const std::pair<TPoint, LinePiece> corners[] = {
      {{rect.left, rect.top}, LinePiece::kTopLeft},
      {{rect.right - 1, rect.top}, LinePiece::kTopRight},
      {{rect.left, rect.bottom - 1}, LinePiece::kBottomLeft},
      {{rect.right - 1, rect.bottom - 1}, LinePiece::kBottomRight},
  };
  for (const auto& [point, piece] : corners) {
    if (Cell* cell = Writable(point.x, point.y)) *cell = Cell{' ', piece, style};
  }
}

void TextGrid::Restyle(int column, int row, const CellStyle& style) {
  // The cell keeps its character and line piece.
  if (Cell* cell = Writable(column, row)) cell->style = style;
}

// Reads every column, ignoring the clip.
std::string TextGrid::RowText(int row) const {
  std::string text;
  for (int column = 0; column < size_.width; ++column) text += PlainCharacter(At(column, row));
  return text;
}

std::string TextGrid::ScreenText() const {
  std::string text;
  for (int row = 0; row < size_.height; ++row) text += RowText(row) + "\n";
  return text;
}

}  // namespace vk::toolkit::terminal
