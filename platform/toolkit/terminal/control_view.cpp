/*
 * Maps each kind of control to its view, and holds the styling and caption drawing that the views
 * share. Styles take the control's font colour on either its own colour or the colour behind it,
 * dimmed when the control or any parent is disabled, as EnabledWithParents reports. DrawAccessText
 * writes a parsed caption and then underlines its access key cell.
 */
#include "platform/toolkit/terminal/control_view.h"

#include "platform/toolkit/terminal/button_views.h"
#include "platform/toolkit/terminal/container_views.h"
#include "platform/toolkit/terminal/display_views.h"
#include "platform/toolkit/terminal/edit_view.h"
#include "platform/toolkit/terminal/list_views.h"

namespace vk::toolkit::terminal {

std::unique_ptr<ControlView> MakeControlView(TControl& control) {
  // kButton and kBitButton share ButtonView, and ImageView is built without its control; kForm,
  // and any kind the switch does not list, fall through to null.
  switch (control.Kind()) {
    case ControlKind::kLabel:
      return std::make_unique<LabelView>(static_cast<TLabel&>(control));
    case ControlKind::kButton:
    case ControlKind::kBitButton:
      return std::make_unique<ButtonView>(static_cast<TButton&>(control));
    case ControlKind::kEdit:
      return std::make_unique<EditView>(static_cast<TEdit&>(control));
    case ControlKind::kCheckBox:
      return std::make_unique<CheckBoxView>(static_cast<TCheckBox&>(control));
    case ControlKind::kRadioButton:
      return std::make_unique<RadioButtonView>(static_cast<TRadioButton&>(control));
    case ControlKind::kPanel:
      return std::make_unique<PanelView>(static_cast<TPanel&>(control));
    case ControlKind::kGroupBox:
      return std::make_unique<GroupBoxView>(static_cast<TGroupBox&>(control));
    case ControlKind::kBevel:
      return std::make_unique<BevelView>(static_cast<TBevel&>(control));
    case ControlKind::kImage:
      return std::make_unique<ImageView>();
    case ControlKind::kGauge:
      return std::make_unique<GaugeView>(static_cast<TGauge&>(control));
    case ControlKind::kProgressBar:
      return std::make_unique<ProgressBarView>(static_cast<TProgressBar&>(control));
    case ControlKind::kListBox:
      return std::make_unique<ListBoxView>(static_cast<TListBox&>(control));
    case ControlKind::kDriveComboBox:
      return std::make_unique<DriveComboView>(static_cast<TDriveComboBox&>(control));
    case ControlKind::kDirectoryListBox:
      return std::make_unique<DirectoryListView>(static_cast<TDirectoryListBox&>(control));
    case ControlKind::kForm:
      break;
  }
  return nullptr;
}

CellStyle ControlStyle(const TControl& control) {
  // The text and background colours come from the control itself, unlike TransparentStyle.
  CellStyle style = StyleOf(control.Font().color, control.Color());
  style.dim = !control.EnabledWithParents();
  return style;
}

CellStyle TransparentStyle(const TControl& control, TColor behind) {
  // Identical to ControlStyle except that the background is the given colour, for views that let
  // their parent's colour show through.
  CellStyle style = StyleOf(control.Font().color, behind);
  style.dim = !control.EnabledWithParents();
  return style;
}

void DrawAccessText(TextGrid& grid, int column, int row, const AccessText& text,
                    const CellStyle& style) {
  // The whole text is written first, then only the access key's cell gets the underlined style; an
  // accessIndex below zero means the caption has no access key.
  grid.Text(column, row, text.text, style);
  if (text.accessIndex < 0) return;
  CellStyle underlined = style;
  underlined.underline = true;
  grid.Restyle(column + text.accessIndex, row, underlined);
}

}  // namespace vk::toolkit::terminal
