#pragma once
// A control on the screen: one adapter per kind of control makes the
// control's FLTK widget and brings it up to the model. The backend keeps an
// adapter per control and syncs it whenever the model changed;
// MakeControlAdapter picks the adapter of a kind.

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/fltk/widget_events.h"

namespace vk::toolkit::fltk {

class ControlAdapter {
 public:
  virtual ~ControlAdapter() = default;
  ControlAdapter(const ControlAdapter&) = delete;
  ControlAdapter& operator=(const ControlAdapter&) = delete;

  Fl_Widget& Widget() const { return *widget_; }
  // Where the widgets of a panel's or group box's children go; null for
  // the other kinds.
  virtual Fl_Group* ChildGroup() { return nullptr; }
  // Brings the widget up to the model: place (in window coordinates),
  // visibility, enabled state and label font, then what the kind shows.
  void Sync(const TRect& place);

 protected:
  // widget belongs to the window it is added to.
  ControlAdapter(TControl& control, Fl_Widget* widget) : control_(control), widget_(widget) {}
  // What the kind shows beyond place, visibility, enabled state and font.
  virtual void Apply() = 0;
  TControl& Control() const { return control_; }
  // The caption as FLTK draws a label: UTF-8, '@' meant literally.
  std::string LabelText() const;

 private:
  TControl& control_;
  Fl_Widget* widget_;
};

// The adapter of control's kind with its widget at place; null for a form.
std::unique_ptr<ControlAdapter> MakeControlAdapter(TControl& control, WidgetEvents& events,
                                                   const TRect& place);

// A widget's place as FLTK takes it: never narrower or lower than a pixel.
struct WidgetPlace {
  explicit WidgetPlace(const TRect& rect)
      : x(rect.left), y(rect.top), w(std::max(rect.Width(), 1)), h(std::max(rect.Height(), 1)) {}
  int x, y, w, h;
};

// A widget of an FLTK class that offers keys to the model first and tells
// it where the focus went.
template <class Base>
class Hooked : public Base {
 public:
  Hooked(WidgetEvents& events, TControl& control, const WidgetPlace& place)
      : Base(place.x, place.y, place.w, place.h), events_(events), control_(control) {}
  int handle(int event) override {
    if (event == FL_KEYBOARD && events_.RouteKey(control_)) return 1;
    if (event == FL_FOCUS) events_.FocusedIn(control_);
    return Base::handle(event);
  }

 private:
  WidgetEvents& events_;
  TControl& control_;
};

}  // namespace vk::toolkit::fltk
