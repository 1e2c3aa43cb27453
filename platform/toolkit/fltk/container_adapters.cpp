/*
 * Creates the FLTK groups that hold the widgets of panels and group boxes and styles their frame,
 * colour and caption from the model.
 */
#include "platform/toolkit/fltk/container_adapters.h"

#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {

ContainerAdapter::ContainerAdapter(TControl& control, const WidgetPlace& place)
    : ControlAdapter(control, new Fl_Group(place.x, place.y, place.w, place.h)) {
  // The Fl_Group constructor makes the new group current. Ending it and clearing current keeps
  // later widgets from being added to it, or to any group, implicitly.
  Group().end();
  Fl_Group::current(nullptr);
}

PanelAdapter::PanelAdapter(TPanel& panel, const WidgetPlace& place)
    : ContainerAdapter(panel, place), panel_(panel) {}

void PanelAdapter::Apply() {
  // Later checks win: a single border overrides the bevel, so a lowered panel with a single border
  // gets FL_BORDER_BOX.
  Fl_Boxtype box = FL_FLAT_BOX;
  if (panel_.BevelOuter() == TBevelCut::kRaised) box = FL_THIN_UP_BOX;
  if (panel_.BevelOuter() == TBevelCut::kLowered) box = FL_THIN_DOWN_BOX;
  if (panel_.BorderStyle() == TBorderLine::kSingle) box = FL_BORDER_BOX;
  Group().box(box);
  Group().color(ToFl(panel_.Color()));
  Group().copy_label(LabelText().c_str());
  Group().align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
}

GroupBoxAdapter::GroupBoxAdapter(TGroupBox& box, const WidgetPlace& place)
    : ContainerAdapter(box, place) {}

void GroupBoxAdapter::Apply() {
  Group().box(FL_ENGRAVED_FRAME);
  Group().copy_label(LabelText().c_str());
  Group().align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
}

}  // namespace vk::toolkit::fltk
