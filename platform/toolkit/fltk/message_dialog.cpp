/*
 * Builds and runs a modal FLTK message box from a MessageBoxRequest. Run measures the text, sizes
 * and centres the window, then adds an optional drawn icon, the wrapped message and a centred row
 * of buttons. It spins Fl::wait until the window is hidden. The button and window callbacks get
 * the dialog through their user data, store the answer in result_ and hide the window, which ends
 * that loop. RunMessageDialog makes one dialog per call on its stack, so the callbacks only ever
 * reach it while Run is waiting.
 */
#include "platform/toolkit/fltk/message_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/code_page.h"
#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {
namespace {

class MessageDialog {
 public:
  explicit MessageDialog(const MessageBoxRequest& request) : request_(request) {}

  ModalResult Run(int screenWidth, int screenHeight) {
    const std::string text = EscapeSymbols(ToScreenText(request_.text));
    // fl_measure uses the current font, so it is set first, at the same size 14 that the message
    // box's label uses below.
    fl_font(FL_HELVETICA, 14);
    int textWidth = 360;
    int textHeight = 0;
    // A nonzero width makes fl_measure wrap at it and report the widest line, so long text comes
    // back at most about 360 wide.
    fl_measure(text.c_str(), textWidth, textHeight, 0);
    // Short text is widened, e.g. a measured 40 becomes 160, so the height must be measured again
    // at the final width.
    textWidth = std::clamp(textWidth, 160, 560);
    textHeight = 0;
    int measureWidth = textWidth;
    // measureWidth is a copy because fl_measure overwrites its width argument, and textWidth must
    // stay the box width.
    fl_measure(text.c_str(), measureWidth, textHeight, 0);
    const bool hasIcon = request_.icon != MessageIcon::kNone;
    const int iconSpace = hasIcon ? 60 : 0;
    const std::vector<ModalResult> buttons = MessageBoxAnswers(request_.buttons);
    const int buttonsWidth = static_cast<int>(buttons.size()) * 90;
    // With an icon, 360 of text and three buttons: max(60 + 360 + 30, 270 + 20) = 450.
    const int width = std::max(iconSpace + textWidth + 30, buttonsWidth + 20);
    // The 75 covers the 15 top margin and the button row, which sits 40 above the bottom; e.g.
    // text 34 high with an icon gives 40 + 75 = 115.
    const int height = std::max(textHeight, hasIcon ? 40 : 0) + 75;

    Fl_Double_Window window((screenWidth - width) / 2, (screenHeight - height) / 2, width, height);
    const std::string caption = vk::platform::ToUtf8(request_.caption);
    window.copy_label(caption.c_str());
    if (hasIcon) {
      // The window's constructor opened its group, so these widgets become its children and are
      // deleted with the window when Run returns.
      auto* icon = new Fl_Box(15, 15, 40, 40);
      icon->box(FL_OVAL_BOX);
      icon->labelfont(FL_TIMES_BOLD);
      icon->labelsize(28);
      switch (request_.icon) {
        case MessageIcon::kError:
          icon->label("X");
          icon->color(FL_RED);
          icon->labelcolor(FL_WHITE);
          break;
        case MessageIcon::kExclamation:
          icon->label("!");
          icon->color(FL_YELLOW);
          break;
        case MessageIcon::kInformation:
          icon->label("i");
          icon->color(FL_BLUE);
          icon->labelcolor(FL_WHITE);
          break;
        case MessageIcon::kQuestion:
          icon->label("?");
          icon->color(FL_BLUE);
          icon->labelcolor(FL_WHITE);
          break;
        case MessageIcon::kNone:
          break;
      }
    }
    auto* message = new Fl_Box(15 + iconSpace, 15, textWidth, std::max(textHeight, 20));
    message->copy_label(text.c_str());
    message->labelsize(14);
    message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_TOP);
    // Each button gets a 90-wide slot and sits 5 into it, which centres the 80-wide buttons as a
    // row.
    int x = (width - buttonsWidth) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      // The first button is the default: Enter presses it.
      Fl_Button* button = i == 0 ? new Fl_Return_Button(x + 5, height - 40, 80, 27)
                                 : new Fl_Button(x + 5, height - 40, 80, 27);
      button->copy_label(std::string(MessageBoxButtonCaption(buttons[i])).c_str());
      // FLTK keeps a callback's argument in its user data; the dialog
      // finds the result by the widget instead.
      button->callback(&MessageDialog::Pressed, this);
      pressed_.emplace_back(button, buttons[i]);
      x += 90;
    }
    window.end();
    window.set_modal();
    // FLTK calls the window callback for Escape and the close box, so both come to Closed instead
    // of just hiding the window.
    window.callback(&MessageDialog::Closed, this);
    window_ = &window;
    window.show();
    // Only now: on X11, focus taken in a window without its X window makes
    // that window, which ends the group, so later buttons would belong to
    // no window (never shown, never freed).
    pressed_.front().first->take_focus();
    // Another window's grab would take the dialog's events, so it is released for the loop and
    // restored afterwards.
    Fl_Window* grab = Fl::grab();
    if (grab) Fl::grab(nullptr);
    while (window.shown()) Fl::wait();
    if (grab) Fl::grab(grab);
    // Stays kCancel if the window was hidden without either callback running.
    return result_;
  }

 private:
  static void Pressed(Fl_Widget* widget, void* data) {
    auto* self = static_cast<MessageDialog*>(data);
    for (const auto& [button, result] : self->pressed_) {
      if (button == widget) self->result_ = result;
    }
    // Hiding makes window.shown() false, which ends the wait loop in Run.
    self->window_->hide();
  }
  // Escape and the close box.
  static void Closed(Fl_Widget*, void* data) {
    auto* self = static_cast<MessageDialog*>(data);
    // The answer is chosen from the requested button set, not from any widget.
    self->result_ = ClosedMessageBoxAnswer(self->request_.buttons);
    self->window_->hide();
  }

  // A reference: the request must outlive the dialog, which holds for the single Run call.
  const MessageBoxRequest& request_;
  std::vector<std::pair<Fl_Widget*, ModalResult>> pressed_;
  Fl_Window* window_ = nullptr;
  ModalResult result_ = ModalResult::kCancel;
};

}  // namespace

ModalResult RunMessageDialog(const MessageBoxRequest& request, int screenWidth, int screenHeight) {
  MessageDialog dialog(request);
  return dialog.Run(screenWidth, screenHeight);
}

}  // namespace vk::toolkit::fltk
