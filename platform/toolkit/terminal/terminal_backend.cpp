/*
 * Runs the toolkit's forms on a terminal device. The backend keeps the shown forms in the order
 * they came to the front and creates a view for each control the first time that control is drawn
 * or given a key. Each terminal input goes to an access-key press, then to the focused view's own
 * handling, then to the form's key handlers. Changes to forms or controls only set a dirty flag,
 * and Redraw composes a fresh TextGrid for the device when that flag is set or the terminal's size
 * has changed. Message boxes run their own read loop and draw above the forms until a key answers
 * them.
 */
#include "platform/toolkit/terminal/terminal_backend.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/toolkit/terminal/cell_layout.h"
#include "platform/toolkit/terminal/control_view.h"
#include "platform/toolkit/terminal/curses_device.h"
#include "platform/toolkit/terminal/message_box_view.h"

namespace vk::toolkit::terminal {
namespace {

using std::chrono::milliseconds;

// How long a loop waits for a key before it looks at its end again.
constexpr milliseconds kWaitForKey{250};
// Letting messages run redraws at most this often: a copying loop lets
// them run after every block, and the terminal need not see every one.
constexpr milliseconds kRedrawInterval{40};

// Drawn in reverse at the bottom right of the screen while the cursor is the hourglass.
constexpr std::string_view kBusyNote = " Please wait... ";

// Each side is taken separately: {40, 10} and {30, 20} give {40, 20}.
TSize Larger(TSize a, TSize b) {
  return TSize{std::max(a.width, b.width), std::max(a.height, b.height)};
}

// The backend on one device. It passes itself to control views when they handle keys.
class TerminalBackend : public Backend, private ViewEvents {
 public:
  // start_ is the zero that TickCount counts from.
  explicit TerminalBackend(std::unique_ptr<TerminalDevice> device)
      : device_(std::move(device)), start_(std::chrono::steady_clock::now()) {}

  void Attach(TApplication& application) override { application_ = &application; }
  // A call for any application other than the attached one is ignored. Otherwise every form and
  // view goes too, so nothing of that application is drawn or kept.
  void Detach(TApplication& application) override {
    if (application_ != &application) return;
    application_ = nullptr;
    stack_.clear();
    views_.clear();
  }

  // The form's views are dropped, so the map keeps no view of a control that is being destroyed.
  void FormDestroying(TForm& form) override {
    Erase(form);
    for (TControl* control : form.AllControls()) views_.erase(control);
    dirty_ = true;
  }
  // Raise moves the form to the top of the drawing order whether or not it was already in it.
  void FormShown(TForm& form) override { Raise(form); }
  // A hidden form leaves the stack, and showing it again puts it back on top.
  void FormHidden(TForm& form) override {
    Erase(form);
    dirty_ = true;
  }
  void FormActivated(TForm& form) override { Raise(form); }
  void ControlChanged(TControl&) override { dirty_ = true; }
  void Invalidate(TForm&) override { dirty_ = true; }
  // Redraws at once so the note shows before any long work starts, not only at the next wait.
  void CursorChanged(TCursor cursor) override {
    busy_ = cursor == TCursor::kHourGlass;
    dirty_ = true;
    Redraw();
  }

  // Draws before reading so the screen is current while the user looks at it, and draws again so
  // the key's effect shows without another wait.
  void WaitForInput(TForm*) override {
    Redraw();
    if (std::optional<TerminalInput> input = device_->Read(kWaitForKey)) Handle(*input);
    Redraw();
  }

  // Takes every waiting input without blocking. A call made 10 ms after the last redraw returns
  // without drawing and leaves dirty_ set for a later call.
  void ProcessMessages() override {
    while (std::optional<TerminalInput> input = device_->Read(milliseconds(0))) Handle(*input);
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRedraw_ < kRedrawInterval) return;
    Redraw();
  }

  // The box lives in this frame and boxes_ holds its address only while the loop runs. Pop's
  // destructor removes it on every way out, a thrown exception included. The loop ends only when
  // the box's Key returns an answer.
  ModalResult ShowMessageBox(const MessageBoxRequest& request) override {
    MessageBoxView box(request);
    boxes_.push_back(&box);
    struct Pop {
      TerminalBackend& backend;
      ~Pop() {
        backend.boxes_.pop_back();
        backend.dirty_ = true;
      }
    } pop{*this};
    dirty_ = true;
    while (true) {
      Redraw();
      const std::optional<TerminalInput> input = device_->Read(kWaitForKey);
      // A wait with no key only loops back to Redraw, which catches a size change.
      if (!input) continue;
      dirty_ = true;
      // While the terminal is too small only the size message shows, so keys are not given to a
      // box the user cannot see.
      if (input->kind == TerminalInput::Kind::kResize || tooSmall_) continue;
      if (std::optional<ModalResult> answer = box.Key(*input)) return *answer;
    }
  }

  // The model sees the terminal as pixels, converted from the device's columns and rows.
  TSize ScreenSize() override { return ScreenPixels(device_->Size()); }
  // Every character takes one cell.
  int TextWidth(const TFont&, std::string_view text) override {
    // "Ok" gives 2 * kPixelsPerColumn, so a width in pixels maps back to whole columns.
    return static_cast<int>(text.size()) * kPixelsPerColumn;
  }
  // Milliseconds since the backend was made. The unsigned cast wraps the count modulo 2^32.
  std::uint32_t TickCount() override {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start_)
            .count());
  }

 private:
  // The event runs through the application when one is attached, else directly. The screen is
  // marked dirty either way, since a handler may change anything.
  void Dispatch(const std::function<void()>& event) override {
    if (application_) {
      application_->Dispatch(event);
    } else {
      event();
    }
    dirty_ = true;
  }

  // Erasing first keeps each form in stack_ at most once.
  void Raise(TForm& form) {
    Erase(form);
    stack_.push_back(&form);
    dirty_ = true;
  }
  void Erase(TForm& form) {
    stack_.erase(std::remove(stack_.begin(), stack_.end(), &form), stack_.end());
  }

  // Views are made lazily and kept per control. A null result from MakeControlView is stored too,
  // so the control is not asked again and is skipped when drawn.
  ControlView* ViewOf(TControl& control) {
    auto found = views_.find(&control);
    if (found == views_.end()) found = views_.emplace(&control, MakeControlView(control)).first;
    return found->second.get();
  }

  // The form the keys go to: the running modal display's, else the active
  // window.
  TForm* InputForm() const {
    if (!application_) return nullptr;
    const std::vector<TForm*>& modal = application_->ModalForms();
    // A hidden modal form takes no keys, and then no other form does either.
    if (!modal.empty()) return modal.back()->Visible() ? modal.back() : nullptr;
    TForm* active = application_->ActiveForm();
    return active && application_->AcceptsInput(*active) ? active : nullptr;
  }

  // The order is: resize and too-small screens swallow the input, then an Alt access key, then the
  // view's KeyFirst, then the form's key handlers, and last the view's Key.
  void Handle(const TerminalInput& input) {
    dirty_ = true;
    if (input.kind == TerminalInput::Kind::kResize || tooSmall_) return;
    TForm* form = InputForm();
    if (!form) return;
    TControl* control = form->ActiveControl();
    // A control that cannot take the focus still reaches KeyDown, as a null control, but gets no
    // view.
    if (control && !control->CanFocus()) control = nullptr;
    ControlView* view = control ? ViewOf(*control) : nullptr;
    if ((input.shift & kShiftAlt) && PressAccessKey(*form, input.key)) return;
    if (view && view->KeyFirst(input, *this)) return;
    bool handled = false;
    // A character without a virtual key (key 0) never reaches the form's key handlers, only the
    // view.
    if (input.key != 0) {
      std::uint16_t key = input.key;
      Dispatch([&] { handled = form->KeyDown(control, key, input.shift); });
    }
    // The handlers may have moved the focus or closed the form.
    if (!handled && view && form->ActiveControl() == control) view->Key(input, *this);
  }

  // Alt with a letter: the control whose caption marks that letter, as a
  // click of the user.
  bool PressAccessKey(TForm& form, std::uint16_t key) {
    // The first matching control in AllControls order wins. Only the four clickable kinds below
    // are considered.
    for (TControl* control : form.AllControls()) {
      switch (control->Kind()) {
        case ControlKind::kButton:
        case ControlKind::kBitButton:
        case ControlKind::kCheckBox:
        case ControlKind::kRadioButton:
          break;
        default:
          continue;
      }
      if (!control->Showing() || !control->EnabledWithParents()) continue;
      // Key() comes back upper-cased and is widened through unsigned char so bytes above 0x7F do
      // not turn negative: "&Ok" gives 'O' and matches key 0x4F. A caption without a marker gives
      // 0, which never matches, because key 0 is rejected first.
      if (key == 0 || static_cast<std::uint16_t>(static_cast<unsigned char>(
                          ParseAccessKey(control->Caption()).Key())) != key)
        continue;
      Dispatch([control] { control->UserClick(); });
      return true;
    }
    return false;
  }

  // The forms from the bottom up: the order they came to the front, the
  // running modal displays on top.
  std::vector<TForm*> DrawOrder() const {
    // Modal forms are lifted above the rest in their modal order. With stack [A, M, B] and modal
    // [M] the order is [A, B, M]. A modal form that is not in the stack is not drawn.
    std::vector<TForm*> order;
    const std::vector<TForm*> noModal;
    const std::vector<TForm*>& modal = application_ ? application_->ModalForms() : noModal;
    for (TForm* form : stack_) {
      if (std::find(modal.begin(), modal.end(), form) == modal.end()) order.push_back(form);
    }
    for (TForm* form : modal) {
      if (std::find(stack_.begin(), stack_.end(), form) != stack_.end()) order.push_back(form);
    }
    order.erase(std::remove_if(order.begin(), order.end(),
                               [](TForm* form) {
                                 return !form->Visible() ||
                                        form->WindowState() == TWindowState::kMinimized;
                               }),
                order.end());
    return order;
  }

  // shownSize_ starts at {-1, -1}, so the first call always draws, and a resize alone forces a
  // draw.
  void Redraw() {
    const TSize size = device_->Size();
    if (!dirty_ && size == shownSize_) return;
    TextGrid grid(size);
    Compose(grid);
    device_->Show(grid);
    dirty_ = false;
    shownSize_ = size;
    lastRedraw_ = std::chrono::steady_clock::now();
  }

  // The size check covers every visible form and open box. When they do not fit, only the message
  // is drawn, and tooSmall_ makes key handling ignore input until a later compose finds room.
  void Compose(TextGrid& grid) {
    const TSize screen = grid.Size();
    const std::vector<TForm*> forms = DrawOrder();
    TSize needed{0, 0};
    for (TForm* form : forms) needed = Larger(needed, NeededCells(*form));
    for (const MessageBoxView* box : boxes_) needed = Larger(needed, box->Needed(screen));
    tooSmall_ = needed.width > screen.width || needed.height > screen.height;
    if (tooSmall_) {
      DrawTooSmall(grid, needed);
      return;
    }
    TForm* input = InputForm();
    for (TForm* form : forms) DrawForm(grid, *form, form == input);
    for (const MessageBoxView* box : boxes_) box->Draw(grid);
    if (busy_) {
      CellStyle note;
      note.reverse = true;
      // On an 80-column screen the 16-character note starts at column 64 of the last row.
      grid.Text(screen.width - static_cast<int>(kBusyNote.size()), screen.height - 1, kBusyNote,
                note);
    }
    // The caret shows only when no message box covers the forms and the focused control has a
    // view.
    if (input && boxes_.empty()) {
      TControl* focused = input->ActiveControl();
      auto view = focused ? views_.find(focused) : views_.end();
      if (view != views_.end() && view->second && focused->CanFocus())
        grid.cursor = view->second->Caret();
    }
  }

  void DrawForm(TextGrid& grid, TForm& form, bool takesInput) {
    // The form's outer and client rectangles come from PlaceForm, scaled to the grid's cells.
    const FormPlace place = PlaceForm(form, grid.Size());
    const CellStyle style = StyleOf(form.Font().color, form.Color());
    grid.SetClip(place.outer);
    // Clipping to the outer rectangle keeps the fill, the frame and the title inside the form.
    grid.Fill(place.outer, style);
    if (place.framed) {
      grid.Frame(place.outer, style);
      if (!form.Caption().empty()) {
        CellStyle title = style;
        // Bold reverse title marks the form that takes input.
        title.bold = takesInput;
        title.reverse = takesInput;
        // The title starts two columns in from the corner, padded with one space on each side.
        grid.Text(place.outer.left + 2, place.outer.top, " " + form.Caption() + " ", title);
      }
    }
    for (TControl* control : form.AllControls()) {
      if (!control->Showing()) continue;
      ControlView* view = ViewOf(*control);
      if (!view) continue;
      const TRect cells = Offset(ControlCells(*control), place.client.left, place.client.top);
      TRect clip = place.client;
      // Each parent up to the form narrows the clip, so a control reaching past its panel is cut
      // at the panel's edge.
      for (TWinControl* parent = control->Parent(); parent && parent != &form;
           parent = parent->Parent())
        clip = Intersect(clip, Offset(ControlCells(*parent), place.client.left, place.client.top));
      grid.SetClip(Intersect(clip, cells));
      // The clamp keeps the row inside the control: with cells from row 5 to row 6 and a computed
      // row of 8, it becomes 5.
      const int lineRow =
          std::clamp(place.client.top + LineRow(*control), cells.top, cells.bottom - 1);
      const ViewState state{
          .focused = takesInput && control == form.ActiveControl() && control->CanFocus(),
          .behind = control->Parent() ? control->Parent()->Color() : form.Color()};
      view->Draw(grid, ViewPlace{cells, lineRow}, state);
    }
    // Resets the clip to the whole grid, since the next form sets its own clip but the boxes and
    // busy note after the forms do not.
    grid.SetClip(TRect{0, 0, grid.Size().width, grid.Size().height});
  }

  // For 90x30 needed on 20 columns, the text wraps to "The terminal is too", "small: 90 x 30" and
  // "needed". The no-break spaces become plain spaces only after wrapping.
  static void DrawTooSmall(TextGrid& grid, TSize needed) {
    // The size stays on one line: it is wrapped with no-break spaces.
    const std::string message = "The terminal is too small: " + std::to_string(needed.width) +
                                "\xA0x\xA0" + std::to_string(needed.height) + " needed";
    const TSize screen = grid.Size();
    std::vector<std::string> lines = WrapText(message, std::max(screen.width, 1));
    for (std::string& line : lines) std::replace(line.begin(), line.end(), '\xA0', ' ');
    // With more lines than rows the text starts at the top and the clip drops the rest. Columns
    // are centred the same way.
    int row = std::max((screen.height - static_cast<int>(lines.size())) / 2, 0);
    for (const std::string& line : lines) {
      grid.Text(std::max((screen.width - static_cast<int>(line.size())) / 2, 0), row++, line,
                CellStyle{});
    }
  }

  // Owned by the backend for its whole life.
  std::unique_ptr<TerminalDevice> device_;
  // Null while no application is attached, and then no form takes input.
  TApplication* application_ = nullptr;
  // Shown forms, in the order they came to the front.
  std::vector<TForm*> stack_;
  // Keyed by control and filled by ViewOf; a value may be null.
  std::map<TControl*, std::unique_ptr<ControlView>> views_;
  // Open message boxes, the newest last.
  std::vector<const MessageBoxView*> boxes_;
  // True at start so the first Redraw draws.
  bool dirty_ = true;
  bool busy_ = false;
  // Set by Compose, read by Handle and ShowMessageBox.
  bool tooSmall_ = false;
  TSize shownSize_{-1, -1};
  std::chrono::steady_clock::time_point start_;
  // Starts at the clock's epoch, so the first ProcessMessages is never held back by the interval.
  std::chrono::steady_clock::time_point lastRedraw_;
};

}  // namespace

// Only checks that TERM is set and not empty, not whether the terminal type is usable.
bool OnTerminal() {
  const char* type = std::getenv("TERM");
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 && type != nullptr &&
         *type != '\0';
}

// The device on the real terminal from MakeCursesDevice.
std::unique_ptr<Backend> MakeTerminalBackend() { return MakeTerminalBackend(MakeCursesDevice()); }

std::unique_ptr<Backend> MakeTerminalBackend(std::unique_ptr<TerminalDevice> device) {
  return std::make_unique<TerminalBackend>(std::move(device));
}

}  // namespace vk::toolkit::terminal
