/*
 * Edits a copy of the model's text (shown_) and tracks a caret index and a horizontal scroll
 * offset into it. Draw and Key both start with FollowModel, so a text the program set replaces the
 * copy before anything else. Draw shows as many characters as fit from scroll_ onward and records
 * the caret's cell only while focused. Key edits a copy and passes it to Change, which sets it on
 * the model through events and then keeps whatever text the model ends up with.
 */
#include "platform/toolkit/terminal/edit_view.h"

#include <algorithm>

namespace vk::toolkit::terminal {

void EditView::FollowModel() {
  // Only a text that differs from the copy moves the caret to the end. Setting the same text again
  // leaves the caret where it is.
  if (edit_.Text() == shown_) return;
  shown_ = edit_.Text();
  caret_ = shown_.size();
}

void EditView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  FollowModel();
  const TRect line{place.cells.left, place.lineRow, place.cells.right, place.lineRow + 1};
  // The width is at least one column, so the caret always has a cell to sit in.
  const auto width = static_cast<std::size_t>(std::max(line.Width(), 1));
  // Room for the cursor behind the last character.
  if (caret_ < scroll_) scroll_ = caret_;
  // Example: with width 10 and the caret at 12, scroll_ becomes 3. Characters 3 to 12 show, and
  // the caret lands in column 12 - 3 = 9, the last one.
  if (caret_ >= scroll_ + width) scroll_ = caret_ - width + 1;
  // substr below needs scroll_ to be no larger than the text's size.
  if (scroll_ > shown_.size()) scroll_ = shown_.size();
  const CellStyle style = ControlStyle(edit_);
  grid.Fill(line, style);
  grid.Text(line.left, line.top, std::string_view(shown_).substr(scroll_, width), style);
  caretCell_.reset();
  // caretCell_ is cleared on every draw, so an unfocused field reports no caret.
  if (state.focused) caretCell_ = TPoint{line.left + static_cast<int>(caret_ - scroll_), line.top};
}

void EditView::Change(std::string text, std::size_t caret, ViewEvents& events) {
  events.Dispatch([this, &text] { edit_.SetText(text); });
  // The change handler may have set a text of its own.
  if (edit_.Text() == text) {
    shown_ = edit_.Text();
    caret_ = caret;
  } else {
    FollowModel();
  }
}

bool EditView::Key(const TerminalInput& input, ViewEvents& events) {
  FollowModel();
  std::string text = shown_;
  switch (input.key) {
    case kKeyLeft:
      if (caret_ > 0) --caret_;
      return true;
    case kKeyRight:
      if (caret_ < text.size()) ++caret_;
      return true;
    case kKeyHome:
      caret_ = 0;
      return true;
    case kKeyEnd:
      caret_ = text.size();
      return true;
    case kKeyBack:
      // Backspace on a read-only field or at the start is still consumed, but changes nothing.
      if (edit_.ReadOnly() || caret_ == 0) return true;
      text.erase(caret_ - 1, 1);
      Change(std::move(text), caret_ - 1, events);
      return true;
    case kKeyDelete:
      if (edit_.ReadOnly() || caret_ >= text.size()) return true;
      text.erase(caret_, 1);
      Change(std::move(text), caret_, events);
      return true;
    default:
      break;
  }
  // Keys that type no character, or that are held with Alt or Control, are returned unhandled.
  if (input.character == 0 || (input.shift & (kShiftAlt | kShiftControl)) != 0) return false;
  if (edit_.ReadOnly()) return true;
  // A MaxLength of zero or less means no limit. At the limit, the typed character is consumed and
  // dropped.
  if (edit_.MaxLength() > 0 && text.size() >= static_cast<std::size_t>(edit_.MaxLength()))
    return true;
  text.insert(caret_, 1, input.character);
  Change(std::move(text), caret_ + 1, events);
  return true;
}

}  // namespace vk::toolkit::terminal
