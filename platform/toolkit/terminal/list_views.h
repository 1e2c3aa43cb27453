#pragma once
// Lists the user chooses from: the list box and the folder list as rows in
// the control's cells, scrolled to keep the chosen row in sight, and the
// drive list as one line. The arrows, Home, End, Page Up and Page Down
// move through them.

#include <string>
#include <vector>

#include "platform/toolkit/terminal/control_view.h"

namespace vk::toolkit::terminal {

// Rows in cells, the marked one in reverse video while focused and bold
// otherwise.
class RowsView : public ControlView {
 protected:
  void DrawRows(TextGrid& grid, const TRect& cells, const TControl& control,
                const std::vector<std::string>& rows, int marked, bool focused);
  // The row a moving key leads to from row in count rows; -1 for a key
  // that does not move.
  int Moved(const TerminalInput& input, int row, int count) const;

 private:
  int top_ = 0;
  int pageRows_ = 1;
};

// Choosing a row chooses the item.
class ListBoxView : public RowsView {
 public:
  explicit ListBoxView(TListBox& list) : list_(list) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;
  bool Key(const TerminalInput& input, ViewEvents& events) override;

 private:
  TListBox& list_;
};

// The folders indented by their level, "-" before the open ones and "+"
// before the subfolders. The keys move a highlight; Space, or Enter on a
// row other than the current folder, opens the highlighted folder, as a
// double click does. Enter on the current folder is left to the dialog
// (its default button).
class DirectoryListView : public RowsView {
 public:
  explicit DirectoryListView(TDirectoryListBox& list) : list_(list) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;
  bool Key(const TerminalInput& input, ViewEvents& events) override;
  bool KeyFirst(const TerminalInput& input, ViewEvents& events) override;

 private:
  // A new folder list puts the highlight on its current folder.
  void FollowModel();
  void Open(ViewEvents& events);

  TDirectoryListBox& list_;
  std::string shownDirectory_;
  std::size_t shownCount_ = 0;
  int highlight_ = -1;
};

// The chosen drive ("c:") with a mark at the right end; the arrows choose
// the previous or next drive.
class DriveComboView : public ControlView {
 public:
  explicit DriveComboView(TDriveComboBox& drives) : drives_(drives) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;
  bool Key(const TerminalInput& input, ViewEvents& events) override;

 private:
  // The chosen drive's place among the drives; -1 for none.
  int CurrentIndex() const;
  TDriveComboBox& drives_;
};

}  // namespace vk::toolkit::terminal
