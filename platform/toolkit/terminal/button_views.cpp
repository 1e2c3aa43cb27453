/*
 * Draws buttons, check boxes and radio buttons into a text grid, and moves the check within a
 * radio group on arrow keys. Check boxes and radio buttons share DrawMarkedCaption, which puts a
 * mark before the caption and shifts the access key's index to match. The arrow's click goes
 * through ViewEvents, so the model's handlers run as they would for a click.
 */
#include "platform/toolkit/terminal/button_views.h"

#include <algorithm>
#include <vector>

namespace vk::toolkit::terminal {
namespace {

// A box and a caption on the control's line, the whole line in the
// control's colours.
void DrawMarkedCaption(TextGrid& grid, const ViewPlace& place, const TControl& control,
                       std::string_view mark, bool focused) {
  CellStyle style = ControlStyle(control);
  // The whole line is filled before the focus style is set, so the cells after the caption show
  // the control's colour and only the mark and caption turn reverse.
  grid.Fill(TRect{place.cells.left, place.lineRow, place.cells.right, place.lineRow + 1}, style);
  AccessText text = ParseAccessKey(control.Caption());
  text.text = std::string(mark) + " " + text.text;
  // The mark and its space push the access key right; with "[x]", an index of 0 becomes 4.
  if (text.accessIndex >= 0) text.accessIndex += static_cast<int>(mark.size()) + 1;
  style.reverse = focused;
  DrawAccessText(grid, place.cells.left, place.lineRow, text, style);
}

}  // namespace

void ButtonView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  CellStyle style = ControlStyle(button_);
  style.bold = button_.Default();
  style.reverse = state.focused;
  AccessText text = ParseAccessKey(button_.Caption());
  const int width = place.cells.Width();
  // The brackets' inner spaces go first where the button is narrow.
  const int padding = static_cast<int>(text.text.size()) + 4 <= width ? 2 : 1;
  text.text = (padding == 2 ? "[ " : "[") + text.text + (padding == 2 ? " ]" : "]");
  if (text.accessIndex >= 0) text.accessIndex += padding;
  // A text wider than the button starts at its left edge instead of before it.
  const int column =
      place.cells.left + std::max(0, (width - static_cast<int>(text.text.size())) / 2);
  DrawAccessText(grid, column, place.lineRow, text, style);
}

void CheckBoxView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  DrawMarkedCaption(grid, place, box_, box_.Checked() ? "[x]" : "[ ]", state.focused);
}

void RadioButtonView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  DrawMarkedCaption(grid, place, radio_, radio_.Checked() ? "(*)" : "( )", state.focused);
}

bool RadioButtonView::Key(const TerminalInput& input, ViewEvents& events) {
  int step = 0;
  if (input.key == kKeyUp || input.key == kKeyLeft) step = -1;
  if (input.key == kKeyDown || input.key == kKeyRight) step = 1;
  // Keys other than the arrows are left for others; a radio button without a parent has no group.
  if (step == 0 || !radio_.Parent()) return false;
  std::vector<TRadioButton*> group;
  for (TControl* sibling : radio_.Parent()->Controls()) {
    auto* radio = dynamic_cast<TRadioButton*>(sibling);
    // The group keeps the parent's order and holds the buttons that can take the focus, always
    // including this one, so the find below succeeds.
    if (radio && (radio == &radio_ || radio->CanFocus())) group.push_back(radio);
  }
  const auto at = std::find(group.begin(), group.end(), &radio_);
  const auto size = static_cast<std::ptrdiff_t>(group.size());
  // Adding size before the modulo keeps the index non-negative: at 0 with step -1 in a group of 3,
  // (0 - 1 + 3) % 3 = 2, the last button.
  TRadioButton* next = group[static_cast<std::size_t>((at - group.begin() + step + size) % size)];
  // In a group of one the next button is this one, so nothing is dispatched, yet the key still
  // counts as used.
  if (next != &radio_) events.Dispatch([next] { next->UserClick(); });
  return true;
}

}  // namespace vk::toolkit::terminal
