#pragma once
// Panels and group boxes: an FLTK group that holds the widgets of the
// control's children.

#include <FL/Fl_Group.H>

#include "platform/toolkit/fltk/control_adapter.h"

namespace vk::toolkit::fltk {

class ContainerAdapter : public ControlAdapter {
 public:
  Fl_Group* ChildGroup() override { return &Group(); }

 protected:
  ContainerAdapter(TControl& control, const WidgetPlace& place);
  Fl_Group& Group() const { return static_cast<Fl_Group&>(Widget()); }
};

// A panel's frame follows its outer bevel or border; its caption is
// centred.
class PanelAdapter : public ContainerAdapter {
 public:
  PanelAdapter(TPanel& panel, const WidgetPlace& place);

 protected:
  void Apply() override;

 private:
  TPanel& panel_;
};

// An engraved frame with the caption at its top left.
class GroupBoxAdapter : public ContainerAdapter {
 public:
  GroupBoxAdapter(TGroupBox& box, const WidgetPlace& place);

 protected:
  void Apply() override;
};

}  // namespace vk::toolkit::fltk
