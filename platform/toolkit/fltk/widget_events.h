#pragma once
// What the widgets report to the backend. Every event of the user runs in
// the model through the application, so that a handler's exception reaches
// the standard handler, and the windows are brought up to the model after.

#include <functional>

#include "platform/toolkit/controls.h"

namespace vk::toolkit::fltk {

class WidgetEvents {
 public:
  // Runs an event of the user in the model.
  virtual void Dispatch(const std::function<void()>& event) = 0;
  // Offers the key being handled on control to the model first; true when
  // the model acted on it.
  virtual bool RouteKey(TControl& control) = 0;
  // The widget of control got the keyboard focus.
  virtual void FocusedIn(TControl& control) = 0;

 protected:
  ~WidgetEvents() = default;
};

}  // namespace vk::toolkit::fltk
