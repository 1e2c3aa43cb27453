#pragma once
// An edit field: every change the user types goes to the model's text at
// once, and the model's text, read-only state, length limit and font come
// back.

#include <FL/Fl_Input.H>

#include "platform/toolkit/fltk/control_adapter.h"

namespace vk::toolkit::fltk {

class EditAdapter : public ControlAdapter {
 public:
  EditAdapter(TEdit& edit, WidgetEvents& events, const WidgetPlace& place);

 protected:
  void Apply() override;

 private:
  static void Edited(Fl_Widget* widget, void* self);
  Fl_Input& Input() const { return static_cast<Fl_Input&>(Widget()); }
  TEdit& edit_;
  WidgetEvents& events_;
};

}  // namespace vk::toolkit::fltk
