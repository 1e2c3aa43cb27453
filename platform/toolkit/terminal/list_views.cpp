/*
 * RowsView is shared by the row lists. DrawRows fills the cells, scrolls top_ so the marked row
 * stays in sight, and records the page height that Moved uses for Page Up and Page Down. Because
 * of that, paging depends on an earlier draw (pageRows_ starts at 1). The list box puts each move
 * straight into its model's ItemIndex. The folder list moves a highlight of its own and changes
 * the model only when a folder is opened. The drive combo steps through the model's drive letters
 * one at a time.
 */
#include "platform/toolkit/terminal/list_views.h"

#include <algorithm>

namespace vk::toolkit::terminal {
namespace {

// The row a moving key leads to from row (-1: none yet) among count rows,
// a page being pageRows; -1 for a key that does not move.
int MovedRow(const TerminalInput& input, int row, int count, int pageRows) {
  // An empty list moves on no key, not even Home or End.
  if (count <= 0) return -1;
  int moved = row;
  switch (input.key) {
    case kKeyUp:
      // Starting from -1 (no row yet), Down gives 0 and Up is clamped to 0.
      moved = row - 1;
      break;
    case kKeyDown:
      moved = row + 1;
      break;
    case kKeyPageUp:
      moved = row - pageRows;
      break;
    case kKeyPageDown:
      moved = row + pageRows;
      break;
    case kKeyHome:
      moved = 0;
      break;
    case kKeyEnd:
      moved = count - 1;
      break;
    default:
      return -1;
  }
  // Example: with 10 rows, Page Down from row 8 with 5-row pages gives 13, which is clamped to 9.
  return std::clamp(moved, 0, count - 1);
}

}  // namespace

void RowsView::DrawRows(TextGrid& grid, const TRect& cells, const TControl& control,
                        const std::vector<std::string>& rows, int marked, bool focused) {
  const CellStyle style = ControlStyle(control);
  grid.Fill(cells, style);
  // At least 1, so a control with no height still pages by one row.
  pageRows_ = std::max(cells.Height(), 1);
  const int count = static_cast<int>(rows.size());
  if (marked >= 0) {
    if (marked < top_) top_ = marked;
    // Example: with 5-row pages, top 0 and the mark on row 7, top becomes 3. Rows 3 to 7 then
    // show, with the marked row last.
    if (marked >= top_ + pageRows_) top_ = marked - pageRows_ + 1;
  }
  // The clamp keeps the last page full where the list allows it, even after the list shrinks.
  // Example: 8 rows with 5-row pages gives a top of at most 3.
  top_ = std::clamp(top_, 0, std::max(count - pageRows_, 0));
  for (int row = top_; row < count && row - top_ < pageRows_; ++row) {
    const int line = cells.top + row - top_;
    CellStyle rowStyle = style;
    if (row == marked) {
      // The marked row's line is filled first, so the highlight spans the full width and not just
      // its text.
      rowStyle.reverse = focused;
      rowStyle.bold = !focused;
      grid.Fill(TRect{cells.left, line, cells.right, line + 1}, rowStyle);
    }
    grid.Text(cells.left, line, rows[static_cast<std::size_t>(row)], rowStyle);
  }
}

int RowsView::Moved(const TerminalInput& input, int row, int count) const {
  return MovedRow(input, row, count, pageRows_);
}

void ListBoxView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  DrawRows(grid, place.cells, list_, list_.Items(), list_.ItemIndex(), state.focused);
}

bool ListBoxView::Key(const TerminalInput& input, ViewEvents& events) {
  const int row = Moved(input, list_.ItemIndex(), list_.Count());
  if (row < 0) return false;
  // The model is set only when the row changes. The key still counts as handled at either end of
  // the list.
  if (row != list_.ItemIndex()) events.Dispatch([this, row] { list_.SetItemIndex(row); });
  return true;
}

void DirectoryListView::FollowModel() {
  // A change of folder or of item count resets the highlight to the model's item. Otherwise the
  // highlight survives redraws.
  if (list_.Directory() == shownDirectory_ && list_.Items().size() == shownCount_) return;
  shownDirectory_ = list_.Directory();
  shownCount_ = list_.Items().size();
  highlight_ = list_.ItemIndex();
}

void DirectoryListView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  FollowModel();
  std::vector<std::string> rows;
  for (const TDirectoryListBox::Item& item : list_.Items()) {
    // Example: an open folder "docs" at level 2 shows as "    - docs".
    rows.push_back(std::string(static_cast<std::size_t>(item.level) * 2, ' ') +
                   (item.open ? "- " : "+ ") + item.caption);
  }
  DrawRows(grid, place.cells, list_, rows, highlight_, state.focused);
}

void DirectoryListView::Open(ViewEvents& events) {
  if (highlight_ < 0 || highlight_ >= static_cast<int>(list_.Items().size())) return;
  // The path is copied, so the lambda captures a string the view owns rather than an element of
  // Items().
  const std::string path = list_.Items()[static_cast<std::size_t>(highlight_)].path;
  events.Dispatch([this, &path] { list_.SetDirectory(path); });
  // After opening, FollowModel sees the new folder and moves the highlight to its ItemIndex.
  FollowModel();
}

bool DirectoryListView::Key(const TerminalInput& input, ViewEvents& events) {
  FollowModel();
  if (input.key == kKeySpace) {
    Open(events);
    return true;
  }
  // Moving keys change only the highlight. The model's folder stays until Space or Enter opens
  // one.
  const int row = Moved(input, highlight_, static_cast<int>(list_.Items().size()));
  if (row < 0) return false;
  highlight_ = row;
  return true;
}

bool DirectoryListView::KeyFirst(const TerminalInput& input, ViewEvents& events) {
  FollowModel();
  // Only a plain Enter on a row other than the model's item opens it here. Any other key returns
  // false.
  if (input.key != kKeyReturn || input.shift != kShiftNone || highlight_ == list_.ItemIndex())
    return false;
  Open(events);
  return true;
}

int DriveComboView::CurrentIndex() const {
  // Returns -1 when the model's drive is not among its drives.
  const std::vector<char> letters = drives_.Drives();
  const auto at = std::find(letters.begin(), letters.end(), drives_.Drive());
  return at == letters.end() ? -1 : static_cast<int>(at - letters.begin());
}

void DriveComboView::Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) {
  const TRect line{place.cells.left, place.lineRow, place.cells.right, place.lineRow + 1};
  CellStyle style = ControlStyle(drives_);
  style.reverse = state.focused;
  grid.Fill(line, style);
  const int current = CurrentIndex();
  if (current >= 0)
    grid.Text(line.left, line.top, drives_.Items()[static_cast<std::size_t>(current)], style);
  // The 'v' mark takes the last column and covers the caption's last cell if the caption reaches
  // that far.
  grid.Put(line.right - 1, line.top, 'v', style);
}

bool DriveComboView::Key(const TerminalInput& input, ViewEvents& events) {
  const std::vector<char> letters = drives_.Drives();
  const int current = CurrentIndex();
  // A page of 1 makes Page Up and Page Down step one drive. From no drive (-1), Down chooses the
  // first one.
  const int row = MovedRow(input, current, static_cast<int>(letters.size()), 1);
  if (row < 0) return false;
  if (row != current) {
    const char letter = letters[static_cast<std::size_t>(row)];
    events.Dispatch([this, letter] { drives_.SetDrive(letter); });
  }
  return true;
}

}  // namespace vk::toolkit::terminal
