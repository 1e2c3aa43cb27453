/*
 * Brings a control's FLTK widget up to the model and picks the adapter class for each control
 * kind. Sync resizes only when the place differs. It then sets visibility, enabled state and label
 * font, which every kind shares, then calls the kind's Apply and asks for a redraw.
 * MakeControlAdapter casts the control to the class matching its Kind and passes WidgetEvents only
 * to the adapters that take it.
 */
#include "platform/toolkit/fltk/control_adapter.h"

#include "platform/toolkit/fltk/button_adapters.h"
#include "platform/toolkit/fltk/container_adapters.h"
#include "platform/toolkit/fltk/display_adapters.h"
#include "platform/toolkit/fltk/edit_adapter.h"
#include "platform/toolkit/fltk/fltk_conversions.h"
#include "platform/toolkit/fltk/list_adapters.h"

namespace vk::toolkit::fltk {

void ControlAdapter::Sync(const TRect& place) {
  Fl_Widget& widget = *widget_;
  // Comparing first skips the resize when the place is unchanged.
  if (widget.x() != place.left || widget.y() != place.top || widget.w() != place.Width() ||
      widget.h() != place.Height()) {
    // WidgetPlace clamps the size to one pixel: a rect of width 0 becomes a widget of width 1.
    const WidgetPlace size(place);
    if (ChildGroup()) {
      // Fl_Group::resize would move the children a second time; they are
      // placed from the model anyway.
      widget.Fl_Widget::resize(size.x, size.y, size.w, size.h);
    } else {
      widget.resize(size.x, size.y, size.w, size.h);
    }
  }
  if (control_.Visible()) {
    widget.show();
  } else {
    widget.hide();
  }
  if (control_.Enabled()) {
    widget.activate();
  } else {
    widget.deactivate();
  }
  const TFont& font = control_.Font();
  widget.labelfont(ToFlFace(font));
  widget.labelsize(ToFlSize(font));
  widget.labelcolor(ToFl(font.color));
  // Apply runs after the common settings, so a kind's own values can override them.
  Apply();
  widget.redraw();
}

std::string ControlAdapter::LabelText() const {
  // The caption is converted to UTF-8 first, then '@' is escaped, so FLTK prints it rather than
  // reading it as a symbol.
  return EscapeSymbols(ToScreenText(control_.Caption()));
}

std::unique_ptr<ControlAdapter> MakeControlAdapter(TControl& control, WidgetEvents& events,
                                                   const TRect& place) {
  const WidgetPlace at(place);
  switch (control.Kind()) {
    case ControlKind::kLabel:
      return std::make_unique<LabelAdapter>(static_cast<TLabel&>(control), at);
    case ControlKind::kButton:
    // Bit buttons share the plain button adapter.
    case ControlKind::kBitButton:
      return std::make_unique<ButtonAdapter>(static_cast<TButton&>(control), events, at);
    case ControlKind::kEdit:
      return std::make_unique<EditAdapter>(static_cast<TEdit&>(control), events, at);
    case ControlKind::kCheckBox:
      return std::make_unique<CheckBoxAdapter>(static_cast<TCheckBox&>(control), events, at);
    case ControlKind::kRadioButton:
      return std::make_unique<RadioButtonAdapter>(static_cast<TRadioButton&>(control), events, at);
    case ControlKind::kPanel:
      return std::make_unique<PanelAdapter>(static_cast<TPanel&>(control), at);
    case ControlKind::kGroupBox:
      return std::make_unique<GroupBoxAdapter>(static_cast<TGroupBox&>(control), at);
    case ControlKind::kBevel:
      return std::make_unique<BevelAdapter>(static_cast<TBevel&>(control), at);
    case ControlKind::kImage:
      return std::make_unique<ImageAdapter>(static_cast<TImage&>(control), at);
    case ControlKind::kGauge:
      return std::make_unique<GaugeAdapter>(static_cast<TGauge&>(control), at);
    case ControlKind::kProgressBar:
      return std::make_unique<ProgressBarAdapter>(static_cast<TProgressBar&>(control), at);
    case ControlKind::kListBox:
      return std::make_unique<ListBoxAdapter>(static_cast<TListBox&>(control), events, at);
    case ControlKind::kDirectoryListBox:
      return std::make_unique<DirectoryListAdapter>(static_cast<TDirectoryListBox&>(control),
                                                    events, at);
    case ControlKind::kDriveComboBox:
      return std::make_unique<DriveComboAdapter>(static_cast<TDriveComboBox&>(control), events,
                                                 at);
    case ControlKind::kForm:
      // A form gets no adapter, and neither does a kind value not listed here: both return null.
      break;
  }
  return nullptr;
}

}  // namespace vk::toolkit::fltk
