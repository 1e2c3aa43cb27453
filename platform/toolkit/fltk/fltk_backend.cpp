#include "platform/toolkit/fltk/fltk_backend.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/base/code_page.h"
#include "platform/toolkit/fltk/control_adapter.h"
#include "platform/toolkit/fltk/fltk_canvas.h"
#include "platform/toolkit/fltk/fltk_conversions.h"
#include "platform/toolkit/fltk/message_dialog.h"

namespace vk::toolkit::fltk {
namespace {

class FltkBackend;

// A form's window: it paints the form, offers the keys no widget took to
// the form, and tells the backend of its close box.
class FormWindow : public Fl_Double_Window {
 public:
  FormWindow(FltkBackend& backend, TForm& form)
      : Fl_Double_Window(form.Left(), form.Top(), std::max(form.Width(), 1),
                         std::max(form.Height(), 1)),
        backend_(backend),
        form_(form) {
    end();
    Fl_Group::current(nullptr);
    callback(&FormWindow::Closing, this);
  }
  void draw() override;
  int handle(int event) override;

 private:
  static void Closing(Fl_Widget*, void* self);
  FltkBackend& backend_;
  TForm& form_;
};

class FltkBackend : public Backend, public WidgetEvents {
 public:
  FltkBackend() { start_ = std::chrono::steady_clock::now(); }
  ~FltkBackend() override {
    for (auto& [form, window] : windows_) delete window;
  }

  void Attach(TApplication& application) override { application_ = &application; }
  void Detach(TApplication& application) override {
    if (application_ == &application) application_ = nullptr;
  }

  void FormCreated(TForm& form) override {
    auto* window = new FormWindow(*this, form);
    windows_[&form] = window;
    dirty_.insert(&form);
  }

  void FormDestroying(TForm& form) override {
    auto found = windows_.find(&form);
    if (found == windows_.end()) return;
    for (TControl* control : form.AllControls()) adapters_.erase(control);
    dirty_.erase(&form);
    delete found->second;  // deletes the widgets inside
    windows_.erase(found);
  }

  void FormShown(TForm& form) override {
    FormWindow* window = WindowOf(form);
    if (!window) return;
    Sync(form);
    window->clear_modal_states();
    if (form.Modal()) window->set_modal();
    if (form.BorderStyle() == TBorderStyle::kNone) window->border(0);
    if (form.BorderStyle() != TBorderStyle::kSizeable &&
        form.BorderStyle() != TBorderStyle::kSizeToolWindow)
      window->size_range(window->w(), window->h(), window->w(), window->h());
    window->show();
    ApplyWindowState(form, *window);
    if (form.WindowState() == TWindowState::kMaximized) {
      // FLTK creates a window with a border at least 1 and 20 pixels in
      // from the screen's edges, room for a frame it guesses at; without a
      // window manager nothing frames it, and a maximised window must reach
      // the edges.
      int x = 0, y = 0, w = 0, h = 0;
      Fl::screen_work_area(x, y, w, h);
      XMoveResizeWindow(fl_display, fl_xid(window), x, y, static_cast<unsigned>(w),
                        static_cast<unsigned>(h));
    }
    focused_[&form] = nullptr;
    ApplyFocus(form);
    Fl::flush();
  }

  void FormHidden(TForm& form) override {
    if (FormWindow* window = WindowOf(form)) window->hide();
  }

  void ControlChanged(TControl& control) override {
    dirty_.insert(&control.Form());
    if (control.Kind() == ControlKind::kForm) {
      if (FormWindow* window = WindowOf(control.Form())) window->redraw();
    }
  }

  void Invalidate(TForm& form) override {
    if (FormWindow* window = WindowOf(form)) window->redraw();
  }

  void CursorChanged(TCursor cursor) override {
    const Fl_Cursor shape = cursor == TCursor::kHourGlass ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT;
    for (auto& [form, window] : windows_) {
      if (window->shown()) window->cursor(shape);
    }
    Fl::flush();
  }

  void WaitForInput(TForm*) override {
    SyncAll();
    Fl::wait(0.25);
    SyncAll();
  }

  void ProcessMessages() override {
    // A paint handler that lets messages run must not start another paint.
    if (painting_ > 0) return;
    SyncAll();
    Fl::check();
  }

  ModalResult ShowMessageBox(const MessageBoxRequest& request) override {
    SyncAll();
    return RunMessageDialog(request, Fl::w(), Fl::h());
  }

  TSize ScreenSize() override { return TSize{Fl::w(), Fl::h()}; }

  int TextWidth(const TFont& font, std::string_view text) override {
    return TextWidthIn(font, text);
  }

  std::uint32_t TickCount() override {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start_)
                                          .count());
  }

  void Dispatch(const std::function<void()>& event) override {
    if (application_) {
      application_->Dispatch(event);
    } else {
      event();
    }
    SyncAll();
  }

  bool RouteKey(TControl& control) override {
    const std::uint16_t key = ToVirtualKey(Fl::event_key());
    if (key == 0) return false;
    // Printable keys and editing keys belong to the edit field unless its
    // handler takes them; the model acts on the dialog keys.
    bool handled = false;
    TForm& form = control.Form();
    Dispatch([&] { handled = form.KeyDown(&control, key, ToShift(Fl::event_state())); });
    return handled;
  }

  bool RouteWindowKey(TForm& form) {
    const std::uint16_t key = ToVirtualKey(Fl::event_key());
    if (key == 0) return false;
    bool handled = false;
    Dispatch([&] { handled = form.KeyDown(nullptr, key, ToShift(Fl::event_state())); });
    return handled;
  }

  void FocusedIn(TControl& control) override {
    // While the widgets are brought up to the model, FLTK moves the focus
    // by itself (a hidden page took the focused widget with it, and FLTK
    // gives the window's first widget the focus); the model's choice
    // stands and is applied after.
    if (syncing_ > 0) {
      focused_[&control.Form()] = nullptr;
      return;
    }
    focused_[&control.Form()] = &control;
    if (control.Form().ActiveControl() != &control) control.Form().SetActiveControl(&control);
  }

  // Gives the form's active control the focus; false when it has none
  // that can take it.
  bool FocusActiveControl(TForm& form) {
    TControl* wanted = form.ActiveControl();
    if (!wanted) return false;
    auto found = adapters_.find(wanted);
    if (found == adapters_.end() || !found->second->Widget().visible_r()) return false;
    return found->second->Widget().take_focus() != 0;
  }

  void Paint(TForm& form) {
    ++painting_;
    struct Done {
      int& painting;
      ~Done() { --painting; }
    } done{painting_};
    FltkCanvas canvas;
    form.Paint(canvas);
  }

  void Closing(TForm& form) {
    // Escape is the model's business (cancel buttons, key handlers); only
    // the close box closes.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    Dispatch([&form] { form.CloseBoxClicked(); });
  }

 private:
  FormWindow* WindowOf(TForm& form) {
    auto found = windows_.find(&form);
    return found == windows_.end() ? nullptr : found->second;
  }

  void SyncAll() {
    while (!dirty_.empty()) {
      TForm* form = *dirty_.begin();
      dirty_.erase(dirty_.begin());
      Sync(*form);
    }
  }

  // Brings the window and every widget of a form up to the model.
  void Sync(TForm& form) {
    FormWindow* window = WindowOf(form);
    if (!window) return;
    const std::string caption = vk::platform::ToUtf8(form.Caption());
    if (!window->label() || caption != window->label()) window->copy_label(caption.c_str());
    window->color(ToFl(form.Color()));
    if (form.WindowState() != TWindowState::kMaximized &&
        (window->x() != form.Left() || window->y() != form.Top() ||
         window->w() != std::max(form.Width(), 1) || window->h() != std::max(form.Height(), 1))) {
      window->size_range(1, 1);
      window->resize(form.Left(), form.Top(), std::max(form.Width(), 1), std::max(form.Height(), 1));
    }
    {
      struct Syncing {
        int& depth;
        ~Syncing() { --depth; }
      } syncing{++syncing_};
      for (TControl* control : form.AllControls()) SyncControl(*window, *control);
    }
    if (window->shown()) {
      ApplyWindowState(form, *window);
      ApplyFocus(form);
    }
    window->redraw();
  }

  void ApplyWindowState(TForm& form, FormWindow& window) {
    switch (form.WindowState()) {
      case TWindowState::kMaximized: {
        int x = 0, y = 0, w = 0, h = 0;
        Fl::screen_work_area(x, y, w, h);
        if (window.x() != x || window.y() != y || window.w() != w || window.h() != h) {
          window.size_range(1, 1);
          window.resize(x, y, w, h);
        }
        break;
      }
      case TWindowState::kMinimized:
        if (window.visible()) window.iconize();
        break;
      case TWindowState::kNormal:
        break;
    }
  }

  void ApplyFocus(TForm& form) {
    TControl* wanted = form.ActiveControl();
    if (focused_[&form] == wanted) return;
    focused_[&form] = wanted;
    if (!wanted) return;
    auto found = adapters_.find(wanted);
    if (found != adapters_.end() && found->second->Widget().visible_r())
      found->second->Widget().take_focus();
  }

  Fl_Group* GroupOf(FormWindow& window, TControl& control) {
    TWinControl* parent = control.Parent();
    if (!parent || parent->Kind() == ControlKind::kForm) return &window;
    auto found = adapters_.find(parent);
    Fl_Group* group = found != adapters_.end() ? found->second->ChildGroup() : nullptr;
    return group ? group : &window;
  }

  // Widgets sit at window coordinates in FLTK; the model places them in
  // their parent's client area.
  static TRect WindowRect(const TControl& control) {
    TRect rect = control.BoundsRect();
    for (TWinControl* parent = control.Parent(); parent && parent->Kind() != ControlKind::kForm;
         parent = parent->Parent()) {
      rect.left += parent->Left();
      rect.right += parent->Left();
      rect.top += parent->Top();
      rect.bottom += parent->Top();
    }
    return rect;
  }

  void SyncControl(FormWindow& window, TControl& control) {
    if (control.Kind() == ControlKind::kForm) return;
    const TRect rect = WindowRect(control);
    auto found = adapters_.find(&control);
    if (found == adapters_.end()) {
      std::unique_ptr<ControlAdapter> adapter = MakeControlAdapter(control, *this, rect);
      if (!adapter) return;
      Fl_Group::current(nullptr);
      GroupOf(window, control)->add(adapter->Widget());
      found = adapters_.emplace(&control, std::move(adapter)).first;
    }
    found->second->Sync(rect);
  }

  TApplication* application_ = nullptr;
  std::map<TForm*, FormWindow*> windows_;
  std::map<TControl*, std::unique_ptr<ControlAdapter>> adapters_;
  std::map<TForm*, TControl*> focused_;
  std::set<TForm*> dirty_;
  int painting_ = 0;
  int syncing_ = 0;
  std::chrono::steady_clock::time_point start_;
};

void FormWindow::draw() {
  fl_rectf(0, 0, w(), h(), ToFl(form_.Color()));
  backend_.Paint(form_);
  draw_children();
}

int FormWindow::handle(int event) {
  // The window takes the focus (shown, or a focused widget went): the
  // model's active control gets it, not FLTK's first widget.
  if (event == FL_FOCUS && backend_.FocusActiveControl(form_)) return 1;
  const int used = Fl_Double_Window::handle(event);
  if (used) return used;
  // Keys no widget took (a form without focusable controls, or keys the
  // focused widget ignores as shortcuts).
  if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
    if (backend_.RouteWindowKey(form_)) return 1;
  }
  return 0;
}

void FormWindow::Closing(Fl_Widget*, void* self) {
  auto* window = static_cast<FormWindow*>(self);
  window->backend_.Closing(window->form_);
}

TBitmap FromFlImage(Fl_RGB_Image& image) {
  TBitmap bitmap(image.w(), image.h());
  const int depth = image.d();
  const int line = image.ld() ? image.ld() : image.w() * depth;
  const auto* data = reinterpret_cast<const uchar*>(image.data()[0]);
  for (int y = 0; y < image.h(); ++y) {
    for (int x = 0; x < image.w(); ++x) {
      const uchar* p = data + y * line + x * depth;
      std::uint32_t r = p[0], g = p[0], b = p[0], a = 255;
      if (depth >= 3) {
        g = p[1];
        b = p[2];
      }
      if (depth == 2) a = p[1];
      if (depth == 4) a = p[3];
      bitmap.SetPixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
    }
  }
  return bitmap;
}

template <class Image>
PictureReader ReaderOf() {
  return [](std::string_view path, const std::string& bytes) {
    // FLTK 1.3 reads a JPEG in memory without knowing where it ends; a file
    // in memory hands it the bytes with their end, and nothing is written
    // to a disk.
    const int memory = ::memfd_create("vk-picture", MFD_CLOEXEC);
    const bool filled = memory >= 0 && ::write(memory, bytes.data(), bytes.size()) ==
                                           static_cast<ssize_t>(bytes.size());
    std::unique_ptr<Image> image;
    if (filled) image = std::make_unique<Image>(("/proc/self/fd/" + std::to_string(memory)).c_str());
    if (memory >= 0) ::close(memory);
    if (!image || image->fail() || image->w() <= 0 || image->h() <= 0 || !image->data())
      throw EInvalidGraphic("The picture " + std::string(path) + " is not valid");
    return FromFlImage(*image);
  };
}

// FLTK reads its options from preference files when it first needs one and
// writes a file back to the home folder when there was none; a program
// must leave nothing there. They are read here once, with HOME naming a
// place where nothing can be made, and FLTK keeps them for the process.
void ReadToolkitOptionsWithoutWriting() {
  const char* home = std::getenv("HOME");
  const std::optional<std::string> saved = home ? std::optional<std::string>(home) : std::nullopt;
  ::setenv("HOME", "/dev/null", 1);
  Fl::option(Fl::OPTION_VISIBLE_FOCUS);
  if (saved)
    ::setenv("HOME", saved->c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace

std::unique_ptr<Backend> MakeFltkBackend() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    throw DisplayUnavailable("cannot open an X display: DISPLAY is not set");
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    throw DisplayUnavailable(std::string("cannot open the X display \"") + name +
                             "\" (is an X server running?)");
  fl_open_display(display);
  ReadToolkitOptionsWithoutWriting();
  Fl::visual(FL_DOUBLE | FL_RGB);
  Fl_RGB_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
  RegisterPictureReader(".png", ReaderOf<Fl_PNG_Image>());
  RegisterPictureReader(".jpg", ReaderOf<Fl_JPEG_Image>());
  RegisterPictureReader(".jpeg", ReaderOf<Fl_JPEG_Image>());
  return std::make_unique<FltkBackend>();
}

}  // namespace vk::toolkit::fltk
