/*
 * Implements the toolkit's controls. Property setters store a value and call Changed, which hands
 * the control to the backend of the form's application; the base setters skip a value equal to the
 * current one, while most kind-specific setters notify every time. A control adds itself to its
 * parent's child list on construction and removes itself on destruction. Click runs OnClick, and
 * UserClick adds what a user's click does, such as taking the focus or toggling. The folder
 * controls read drives and folders through the toolkit's file functions, using a helper that picks
 * Windows or host paths depending on whether any drive exists.
 */
#include "platform/toolkit/controls.h"

#include <algorithm>
#include <cctype>

#include "platform/base/exception.h"
#include "platform/base/windows_case.h"
#include "platform/files/file_system.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/backend.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/toolkit_internal.h"

namespace vk::toolkit {

// ---------------------------------------------------------------- TControl

TControl::TControl(TForm* form, std::string name, TWinControl* parent)
    : form_(form), name_(std::move(name)), parent_(parent) {
  // Appending here makes creation order the parent's child order, which Controls() reports as the
  // stacking order.
  if (parent_) parent_->children_.push_back(this);
}

TControl::~TControl() {
  if (parent_) {
    auto& siblings = parent_->children_;
    // Erase-remove drops this control from the parent's list; this relies on parent_ still
    // pointing to a live control.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TControl::Changed() {
  // Does nothing when the control has no form or the form has no application.
  if (form_ && form_->application_) form_->application_->GetBackend().ControlChanged(*this);
}

// Each single-coordinate setter goes through SetBounds with the other three stored values, so
// clamping and the no-change test apply to all of them.
void TControl::SetLeft(int left) { SetBounds(left, bounds_.top, bounds_.Width(), bounds_.Height()); }
void TControl::SetTop(int top) { SetBounds(bounds_.left, top, bounds_.Width(), bounds_.Height()); }
void TControl::SetWidth(int width) { SetBounds(bounds_.left, bounds_.top, width, bounds_.Height()); }
void TControl::SetHeight(int height) {
  SetBounds(bounds_.left, bounds_.top, bounds_.Width(), height);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // A negative width or height is clamped to 0: SetBounds(10, 10, -5, 20) stores a width of 0.
  const TRect bounds = MakeRect(left, top, std::max(width, 0), std::max(height, 0));
  if (bounds == bounds_) return;
  bounds_ = bounds;
  Changed();
}

TRect TControl::BoundsRect() const {
  // A client-aligned control ignores its stored bounds and reports the parent's whole client area
  // from 0,0; the stored bounds stay and return once the alignment is set back to kNone.
  if (align_ == TAlign::kClient && parent_)
    return MakeRect(0, 0, parent_->ClientWidth(), parent_->ClientHeight());
  return bounds_;
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  Changed();
}

void TControl::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed();
  // The backend is told first and CaptionChanged runs second, so a handler such as an edit's
  // OnChange runs after the notice. An equal caption runs neither.
  CaptionChanged();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Only hiding can clear the form's active control, and only when that control no longer shows,
  // for example the hidden control itself or a control inside a hidden panel.
  if (!visible_ && form_ && form_->activeControl_ && !form_->activeControl_->Showing())
    form_->activeControl_ = nullptr;
  Changed();
}

bool TControl::Showing() const {
  if (!visible_) return false;
  // The parent chain ends at the form, which has no parent, so the form's own flag decides the top
  // level.
  return parent_ ? parent_->Showing() : true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

bool TControl::EnabledWithParents() const {
  if (!enabled_) return false;
  return parent_ ? parent_->EnabledWithParents() : true;
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

const TFont& TControl::Font() const {
  // parentFont_ starts true, so the parent's font is used until SetFont runs; SetFont clears the
  // flag and nothing here sets it again.
  if (parentFont_ && parent_) return parent_->Font();
  return font_;
}

void TControl::SetFont(TFont font) {
  // Unlike the base setters, this one has no equality test, so it always notifies.
  font_ = std::move(font);
  parentFont_ = false;
  Changed();
}

// Tab order is stored without telling the backend.
void TControl::SetTabOrder(int order) { tabOrder_ = order; }

bool TControl::CanFocus() const { return Showing() && EnabledWithParents(); }

void TControl::SetFocus() {
  // Silently ignored when the control cannot take the focus.
  if (form_ && CanFocus()) form_->SetActiveControl(this);
}

bool TControl::Focused() const { return form_ && form_->ActiveControl() == this; }

void TControl::Click() {
  if (OnClick) OnClick(*this);
}

void TControl::UserClick() {
  // Focusing first means the control is already active when OnClick runs.
  if (CanFocus()) SetFocus();
  Click();
}

// ---------------------------------------------------------------- kinds

TLabel::TLabel(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  Changed();
}
void TLabel::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  Changed();
}
void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed();
}
void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Changed();
}

TButton::TButton(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {
  SetTabStop(true);
}

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  Changed();
}
void TButton::SetCancel(bool isCancel) {
  cancel_ = isCancel;
  Changed();
}
void TButton::SetModalResult(ModalResult result) { modalResult_ = result; }

void TButton::Click() {
  // The form learns the result before the handler runs, so a handler that
  // opens another modal form finds it set.
  if (modalResult_ != ModalResult::kNone) Form().SetModalResult(modalResult_);
  TControl::Click();
}

TBitBtn::TBitBtn(TForm* form, std::string name, TWinControl* parent)
    : TButton(form, std::move(name), parent) {
  // Changes made to the glyph in place reach the backend through this callback. The lambda
  // captures this, and the glyph is a member, so it never outlives the button.
  glyph_.OnChange = [this] { Changed(); };
}

TEdit::TEdit(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {
  InitColor(kColorWindow);
  SetTabStop(true);
}

void TEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  Changed();
}

void TEdit::UserClick() {
  // An edit's user click only focuses it; OnClick never runs here.
  if (CanFocus()) SetFocus();
}

void TEdit::CaptionChanged() {
  // Runs for every real change of the text, whether the program or the user made it; SetCaption
  // with equal text does not get here.
  if (OnChange) OnChange(*this);
}

TCheckBox::TCheckBox(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {
  SetTabStop(true);
}

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed();
  // OnClick runs only on a real change and after the new state is stored, so the handler reads the
  // new Checked(); SetChecked(true) on a checked box runs nothing.
  Click();
}

void TCheckBox::UserClick() {
  if (CanFocus()) SetFocus();
  // A user click always changes the state, so it always runs OnClick through SetChecked.
  SetChecked(!checked_);
}

TRadioButton::TRadioButton(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {}

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  // The checked button takes the tab stop, and the buttons it clears below lose theirs.
  SetTabStop(checked);
  Changed();
  // Unchecking touches no sibling and runs no OnClick, so a group can end up with no button
  // checked.
  if (!checked) return;
  if (TWinControl* parent = Parent()) {
    for (TControl* sibling : parent->Controls()) {
      auto* radio = dynamic_cast<TRadioButton*>(sibling);
      if (radio && radio != this && radio->checked_) {
        // Siblings are cleared directly instead of through SetChecked, so their OnClick does not
        // run and the call does not recurse. Only radio buttons with the same parent are affected.
        radio->checked_ = false;
        radio->SetTabStop(false);
        radio->Changed();
      }
    }
  }
  // The new button's OnClick runs after every sibling has been cleared.
  Click();
}

void TRadioButton::UserClick() {
  if (CanFocus()) SetFocus();
  // Clicking an already checked button is no change and runs no OnClick.
  SetChecked(true);
}

TPanel::TPanel(TForm* form, std::string name, TWinControl* parent)
    : TWinControl(form, std::move(name), parent) {}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  Changed();
}
void TPanel::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  Changed();
}
void TPanel::SetBorderStyle(TBorderLine style) {
  borderStyle_ = style;
  Changed();
}

TGroupBox::TGroupBox(TForm* form, std::string name, TWinControl* parent)
    : TWinControl(form, std::move(name), parent) {}

TBevel::TBevel(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {}

void TBevel::SetShape(TBevelShape shape) {
  shape_ = shape;
  Changed();
}
void TBevel::SetStyle(TBevelStyle style) {
  style_ = style;
  Changed();
}

TImage::TImage(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {
  picture_.OnChange = [this] { PictureChanged(); };
}

void TImage::PictureChanged() {
  // The picture's size is adopted only when a picture is present; left and top are kept.
  if (autoSize_ && !picture_.Empty()) {
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  }
  Changed();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  Changed();
}
void TImage::SetCenter(bool center) {
  center_ = center;
  Changed();
}
void TImage::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed();
}
void TImage::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  // Turning AutoSize on applies the size of the current picture at once.
  PictureChanged();
}

void TRangeControl::SetLow(int low) {
  low_ = low;
  // Raising the low bound past the high bound moves the high bound along: with 0..100, SetLow(150)
  // gives 150..150 and the value becomes 150.
  if (high_ < low_) high_ = low_;
  // Clamps the value to the new range; SetValue notifies by itself if the value moves, and Changed
  // below notifies for the bound.
  SetValue(value_);
  Changed();
}

void TRangeControl::SetHigh(int high) {
  high_ = high;
  if (low_ > high_) low_ = high_;
  SetValue(value_);
  Changed();
}

void TRangeControl::SetValue(int value) {
  // With a range of 0..100, SetValue(120) stores 100, and an unchanged result sends no notice.
  value = std::clamp(value, low_, high_);
  if (value == value_) return;
  value_ = value;
  Changed();
}

int TRangeControl::PercentDone() const {
  // The difference is taken in long long so extreme bounds such as INT_MIN..INT_MAX cannot
  // overflow.
  const long long range = static_cast<long long>(High()) - Low();
  // An empty range, where low equals high, reports 0 instead of dividing by zero.
  if (range <= 0) return 0;
  // The result is truncated: with 0..3 and a value of 2 it gives 200 / 3 = 66.
  return static_cast<int>((static_cast<long long>(Value()) - Low()) * 100 / range);
}

TGauge::TGauge(TForm* form, std::string name, TWinControl* parent)
    : TRangeControl(form, std::move(name), parent) {}

void TGauge::SetShowText(bool showText) {
  showText_ = showText;
  Changed();
}
void TGauge::SetForeColor(TColor color) {
  foreColor_ = color;
  Changed();
}
void TGauge::SetBackColor(TColor color) {
  backColor_ = color;
  Changed();
}

TProgressBar::TProgressBar(TForm* form, std::string name, TWinControl* parent)
    : TRangeControl(form, std::move(name), parent) {}

TListBox::TListBox(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {
  InitColor(kColorWindow);
  SetTabStop(true);
}

void TListBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Changed();
}

void TListBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // A selection past the new end is cleared to -1; one still in range is kept, even if that row
  // now holds another string.
  if (itemIndex_ >= Count()) itemIndex_ = -1;
  Changed();
}

void TListBox::Clear() {
  items_.clear();
  itemIndex_ = -1;
  Changed();
}

void TListBox::SetItemIndex(int index) {
  // Negative or too-large indexes select nothing.
  itemIndex_ = (index >= 0 && index < Count()) ? index : -1;
  Changed();
}

// ---------------------------------------------------------------- folders

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // Sorting ignores case, byte by byte after tolower. std::sort is not stable, so names that
  // differ only in case keep no fixed order.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The upper-case letters of the drives the file functions have.
std::vector<char> DriveLetters(vk::platform::FileSystem& files) {
  const std::uint32_t drives = files.GetLogicalDrives();
  std::vector<char> letters;
  // Bit n of the mask stands for the letter 'A' + n: a mask of 0b101 gives A and C.
  for (int number = 0; number < 26; ++number) {
    if (drives & (1u << number)) letters.push_back(static_cast<char>('A' + number));
  }
  return letters;
}

// Folder paths of the list, read through the toolkit's file functions:
// Windows paths where they have drives ("C:\" and "C:\a\b"), host paths
// where they have none ("/" and "/a/b").
struct FolderPath {
  // The file functions and the path style are read once per helper, so one FolderPath uses one
  // style throughout. Windows style holds when any drive bit is set.
  vk::platform::FileSystem& files = ToolkitFiles();
  bool windows = files.GetLogicalDrives() != 0;

  char Separator() const { return windows ? '\\' : '/'; }

  std::string Normalize(std::string path) const {
    if (windows) std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > RootLength(path) && path.back() == Separator()) path.pop_back();
    // A bare drive gets its root separator ("C:" becomes "C:\"), and the next line upper-cases the
    // letter ("c:\x" becomes "C:\x").
    if (windows && path.size() == 2 && path[1] == ':') path += '\\';
    if (windows && path.size() >= 2 && path[1] == ':') path[0] = Upper(path[0]);
    return path;
  }

  std::size_t RootLength(const std::string& path) const {
    // A host root is one character. A Windows root is taken as the three characters "X:\", and a
    // shorter path counts entirely as root.
    if (!windows) return path.empty() ? 0 : 1;
    return path.size() >= 3 ? 3 : path.size();
  }

  // The folder names after the root, in order.
  std::vector<std::string> Parts(const std::string& path) const {
    std::vector<std::string> parts;
    // "C:\a\b" gives "a" and "b". Empty names between doubled separators are kept here and dropped
    // by Canonical.
    for (std::size_t at = RootLength(path); at < path.size();) {
      std::size_t next = path.find(Separator(), at);
      if (next == std::string::npos) next = path.size();
      parts.push_back(path.substr(at, next - at));
      at = next + 1;
    }
    return parts;
  }

  // The spelling of an existing folder on the disk: dots resolved, and on
  // drives each name as its folder lists it (the exact name, else the first
  // equal one without regard to case in byte order).
  std::string Canonical(const std::string& path) const {
    std::vector<std::string> parts;
    for (std::string& part : Parts(path)) {
      // ".." removes the previous name but never climbs above the root, and "." and empty names
      // are dropped: "C:\a\..\b" becomes "C:\b".
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(std::move(part));
      }
    }
    std::string folder = path.substr(0, RootLength(path));
    for (const std::string& part : parts) {
      std::string name = part;
      std::vector<vk::platform::FolderEntry> entries;
      // Only on Windows, and only when the listing succeeds but has no exact match, is the name
      // replaced by a case-insensitive match. The byte-order smallest one wins: for "docs" with
      // "Docs" and "DOCS" on disk, "DOCS" is chosen.
      if (windows && files.ListDirectory(folder, entries) &&
          std::none_of(entries.begin(), entries.end(), [&](const auto& e) { return e.name == part; })) {
        for (const vk::platform::FolderEntry& entry : entries) {
          if (vk::platform::EqualIgnoringCase(entry.name, part) && (name == part || entry.name < name))
            name = entry.name;
        }
      }
      // Each resolved folder becomes the base whose listing is searched for the next name.
      folder = Join(folder, name);
    }
    return folder;
  }

  bool Exists(const std::string& path) const { return files.DirectoryExists(path); }

  std::string Join(const std::string& folder, const std::string& name) const {
    // Avoids a doubled separator after a root such as "C:\" or "/".
    if (!folder.empty() && folder.back() == Separator()) return folder + name;
    return folder + Separator() + name;
  }

  std::vector<std::string> Children(const std::string& path) const {
    std::vector<vk::platform::FolderEntry> entries;
    std::vector<std::string> names;
    // A folder that cannot be listed yields no subfolders instead of an error.
    if (!files.ListDirectory(path, entries)) return names;
    for (vk::platform::FolderEntry& entry : entries) {
      if (entry.directory) names.push_back(std::move(entry.name));
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
  }

  std::string Initial() const {
    const std::string current = files.GetCurrentDirectory();
    // On host paths an unknown current folder falls back to "/", and the path is used without
    // normalizing.
    if (!windows) return current.empty() ? std::string("/") : current;
    if (!current.empty()) return Normalize(current);
    // With no current folder on Windows, the root of the first drive letter is used.
    return std::string(1, DriveLetters(files).front()) + ":\\";
  }
};

}  // namespace

TDriveComboBox::TDriveComboBox(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {
  InitColor(kColorWindow);
  SetTabStop(true);
  FolderPath paths;
  const std::string initial = paths.Initial();
  // The chosen drive comes from the initial folder's letter; it stays 0 on host paths.
  if (paths.windows && initial.size() >= 2 && initial[1] == ':') drive_ = Upper(initial[0]);
}

// The mask is read again on every call, so the list follows drives that appear or disappear.
std::vector<char> TDriveComboBox::Drives() const { return DriveLetters(ToolkitFiles()); }

std::vector<std::string> TDriveComboBox::Items() const {
  std::vector<std::string> items;
  for (char letter : Drives()) {
    items.push_back(std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))) + ":");
  }
  return items;
}

void TDriveComboBox::SetDrive(char letter) {
  letter = Upper(letter);
  const std::vector<char> drives = Drives();
  // An unknown letter throws before any state changes.
  if (std::find(drives.begin(), drives.end(), letter) == drives.end())
    throw vk::platform::Exception(std::string("Drive ") + letter + ": does not exist");
  if (letter == drive_) return;
  drive_ = letter;
  Changed();
  // The order is own state and notice first, then the linked list moves to that drive's root
  // (possibly running its own OnChange), then this box's OnChange.
  if (dirList_) dirList_->SetDrive(letter);
  if (OnChange) OnChange(*this);
}

// Only stores the link; the list is not moved to this box's drive until the drive next changes.
void TDriveComboBox::SetDirList(TDirectoryListBox* list) { dirList_ = list; }

TDirectoryListBox::TDirectoryListBox(TForm* form, std::string name, TWinControl* parent)
    : TControl(form, std::move(name), parent) {
  InitColor(kColorWindow);
  SetTabStop(true);
  FolderPath paths;
  // No label can be linked yet at construction, so only the rows are filled.
  directory_ = paths.Initial();
  Fill();
}

void TDirectoryListBox::SetDirectory(std::string path) {
  FolderPath paths;
  // Normalizing first lets a path such as "c:/x/" be tested as "C:\x".
  path = paths.Normalize(std::move(path));
  if (!paths.Exists(path))
    throw vk::platform::Exception("Folder " + path + " does not exist");
  // After canonicalizing, two spellings of the same folder compare equal, so switching between
  // them is no change.
  path = paths.Canonical(path);
  if (path == directory_) return;
  directory_ = std::move(path);
  // Rows and label are updated before the notice and OnChange, so the handler sees the new state.
  Fill();
  UpdateLabel();
  Changed();
  if (OnChange) OnChange(*this);
}

char TDirectoryListBox::Drive() const {
  // A fresh helper is used, so the path style follows the drives as they are now.
  if (!FolderPath().windows || directory_.size() < 2 || directory_[1] != ':') return 0;
  return Upper(directory_[0]);
}

void TDirectoryListBox::SetDrive(char letter) {
  // The same drive is no change even from a subfolder: SetDrive('c') in "C:\a\b" stays there.
  if (Upper(letter) == Drive()) return;
  SetDirectory(std::string(1, Upper(letter)) + ":\\");
}

int TDirectoryListBox::ItemIndex() const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The current folder's row is found by its full path; it is the last open row.
    if (items_[i].path == directory_) return static_cast<int>(i);
  }
  return -1;
}

void TDirectoryListBox::Update() {
  // Re-reads the rows without updating the label or running OnChange.
  Fill();
  Changed();
}

void TDirectoryListBox::Fill() {
  items_.clear();
  if (directory_.empty()) return;
  FolderPath paths;
  std::string current = directory_.substr(0, paths.RootLength(directory_));
  items_.push_back(Item{current, current, 0, true});
  int level = 0;
  for (const std::string& name : paths.Parts(directory_)) {
    current = paths.Join(current, name);
    // For "C:\a\b" the rows are "C:\" at level 0, "a" (path "C:\a") at 1, and "b" (path "C:\a\b")
    // at 2, followed by its subfolders at level 3.
    items_.push_back(Item{name, current, ++level, true});
  }
  for (const std::string& child : paths.Children(directory_)) {
    items_.push_back(Item{child, paths.Join(directory_, child), level + 1, false});
  }
}

void TDirectoryListBox::SetDirLabel(TLabel* label) {
  dirLabel_ = label;
  UpdateLabel();
}

void TDirectoryListBox::UpdateLabel() {
  if (!dirLabel_) return;
  // The font is copied into a local that the measuring lambda captures by reference.
  const TFont font = dirLabel_->Font();
  // The label's current width is the limit, and SetCaption skips a caption that has not changed.
  dirLabel_->SetCaption(MinimizeName(directory_, dirLabel_->Width(), [&font](std::string_view text) {
    return MeasureText(font, text);
  }));
}

std::string MinimizeName(std::string_view path, int maxWidth,
                         const std::function<int(std::string_view)>& measure) {
  std::string text(path);
  // A path that fits is returned unchanged.
  if (measure(text) <= maxWidth) return text;
  // The separator is a backslash if any appears in the path, else a forward slash.
  const char separator = path.find('\\') != std::string_view::npos ? '\\' : '/';
  // Split into the drive ("C:" or empty) and the components.
  std::string drive;
  std::string rest = text;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= rest.size()) {
    std::size_t next = rest.find(separator, at);
    if (next == std::string::npos) next = rest.size();
    // Empty components from leading, doubled or trailing separators are skipped.
    if (next > at) parts.push_back(rest.substr(at, next - at));
    at = next + 1;
  }
  // A path with no components, such as "C:\" or "/", is returned whole even if it is too wide.
  if (parts.empty()) return text;
  const std::string name = parts.back();
  const std::string sep(1, separator);
  // Drop folders from the front, one at a time, keeping the drive.
  for (std::size_t skip = 1; skip < parts.size(); ++skip) {
    std::string candidate = drive + sep + "...";
    for (std::size_t i = skip; i < parts.size(); ++i) candidate += sep + parts[i];
    if (measure(candidate) <= maxWidth) return candidate;
  }
  // The last resorts are "...\c" without the drive, then the bare name, which is returned even if
  // it does not fit.
  const std::string shortest = "..." + sep + name;
  if (measure(shortest) <= maxWidth) return shortest;
  return name;
}

}  // namespace vk::toolkit
