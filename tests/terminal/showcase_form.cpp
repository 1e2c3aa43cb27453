/*
 * Builds the showcase form. The constructor adds each control, places it and gives it its tab
 * order. Apply's click handler and the form's Escape handler push their answers onto events.
 * StateText reads the controls and those events back as text for the tests to compare. Because the
 * handlers run during the display, events grows in the order the boxes were answered.
 */
#include "tests/terminal/showcase_form.h"

#include "platform/toolkit/headless/recording.h"

namespace vk::toolkit::terminal::testing {

Tshowcase::Tshowcase() : TForm("showcase") {
  SetCaption("Showcase");
  SetBorderStyle(TBorderStyle::kDialog);
  SetPosition(TPosition::kScreenCenter);
  SetClientWidth(456);
  SetClientHeight(320);
  // Lets the form's OnKeyDown see keys before the focused control does, which the Escape question
  // below relies on.
  SetKeyPreview(true);

  Lbl_intro = Add<TLabel>("Lbl_intro");
  Lbl_intro->SetBounds(6, 0, 444, 32);
  Lbl_intro->SetWordWrap(true);
  Lbl_intro->SetCaption(
      "A form with every kind of control, worked with the keyboard alone: Tab moves the focus, "
      "Space toggles, Enter confirms.");

  Edt_folder = Add<TEdit>("Edt_folder");
  Edt_folder->SetBounds(6, 40, 216, 21);
  Edt_folder->SetText("C:\\Programme");
  Edt_folder->SetMaxLength(30);
  Edt_folder->SetTabOrder(0);

  Opt_extra = Add<TCheckBox>("Opt_extra");
  Opt_extra->SetBounds(234, 40, 216, 17);
  Opt_extra->SetCaption("&Extra component");
  Opt_extra->SetTabOrder(1);

  Frame = Add<TGroupBox>("Frame");
  Frame->SetBounds(6, 64, 216, 80);
  Frame->SetCaption("Type");
  // These are three parallel arrays, one entry per radio button. Button i is added inside Frame,
  // named, captioned and stored through radios[i]. It sits 18 units below the one before (18, 36
  // and 54 within the frame). All three share tab order 2, so the group is a single tab stop.
  const char* names[] = {"cf_standard", "cf_min", "cf_custom"};
  const char* captions[] = {"Standard", "Minimal", "Custom"};
  TRadioButton** radios[] = {&cf_standard, &cf_min, &cf_custom};
  for (int i = 0; i < 3; ++i) {
    TRadioButton* radio = Add<TRadioButton>(names[i], Frame);
    radio->SetBounds(6, 18 + 18 * i, 200, 17);
    radio->SetCaption(captions[i]);
    radio->SetTabOrder(2);
    *radios[i] = radio;
  }
  // Standard starts checked, so StateText reads type=cf_standard until another button is chosen.
  cf_standard->SetChecked(true);

  Lst_items = Add<TListBox>("Lst_items");
  Lst_items->SetBounds(234, 64, 216, 80);
  Lst_items->SetItems({"first", "second", "third", "fourth", "fifth", "sixth"});
  Lst_items->SetItemIndex(0);
  Lst_items->SetTabOrder(3);

  Pr_total = Add<TGauge>("Pr_total");
  Pr_total->SetBounds(6, 152, 216, 16);
  Pr_total->SetProgress(50);

  Pr_load = Add<TProgressBar>("Pr_load");
  Pr_load->SetBounds(234, 152, 216, 16);
  Pr_load->SetPosition(25);

  Drives = Add<TDriveComboBox>("Drives");
  Drives->SetBounds(6, 176, 216, 21);
  Drives->SetTabOrder(4);

  Folders = Add<TDirectoryListBox>("Folders");
  Folders->SetBounds(6, 200, 216, 64);
  Folders->SetTabOrder(5);
  // Links the drive box to the folder list, so choosing a drive changes the folder list's
  // directory.
  Drives->SetDirList(Folders);

  Pnl = Add<TPanel>("Pnl");
  Pnl->SetBounds(234, 176, 216, 64);
  Pnl->SetBevelOuter(TBevelCut::kLowered);
  // Img and Lbl_note have Pnl as their parent, so their bounds are measured within the panel.
  Img = Add<TImage>("Img", Pnl);
  Img->SetBounds(8, 4, 32, 16);
  Lbl_note = Add<TLabel>("Lbl_note", Pnl);
  Lbl_note->SetBounds(8, 24, 200, 16);
  Lbl_note->SetCaption("Pictures do not show.");

  strich = Add<TBevel>("strich");
  strich->SetBounds(6, 276, 444, 2);
  strich->SetShape(TBevelShape::kBottomLine);

  Btn_apply = Add<TButton>("Btn_apply");
  Btn_apply->SetBounds(6, 288, 96, 25);
  Btn_apply->SetCaption("&Apply");
  Btn_apply->SetTabOrder(6);
  Btn_apply->OnClick = [this](TObject&) {
    const ModalResult answer =
        Application().MessageBox("Apply the changes?\rThe second line.", "Showcase",
                                 MessageButtons::kYesNoCancel, MessageIcon::kQuestion);
    events.push_back("apply=" + std::string(headless::ButtonName(answer)));
  };

  Btn_ok = Add<TButton>("Btn_ok");
  Btn_ok->SetBounds(258, 288, 90, 25);
  Btn_ok->SetCaption("OK");
  Btn_ok->SetDefault(true);
  Btn_ok->SetModalResult(ModalResult::kOk);
  Btn_ok->SetTabOrder(7);

  Btn_cancel = Add<TButton>("Btn_cancel");
  Btn_cancel->SetBounds(354, 288, 90, 25);
  Btn_cancel->SetCaption("Cancel");
  Btn_cancel->SetCancel(true);
  Btn_cancel->SetModalResult(ModalResult::kCancel);
  Btn_cancel->SetTabOrder(8);

  // Escape asks first, as the wizard asks before it aborts.
  OnKeyDown = [this](TObject&, std::uint16_t& key, TShiftState) {
    if (key != kKeyEscape) return;
    // Clearing the key keeps the Escape from being handled further, so the form is not cancelled
    // when the answer is No.
    key = 0;
    const ModalResult answer =
        Application().MessageBox("Leave the showcase?", "Showcase", MessageButtons::kYesNo);
    events.push_back("escape=" + std::string(headless::ButtonName(answer)));
    if (answer == ModalResult::kYes) Close();
  };
}

std::string Tshowcase::StateText() const {
  std::string radio = "none";
  // The last checked button in this list wins, and "none" stays if no button is checked.
  for (const TRadioButton* button : {cf_standard, cf_min, cf_custom}) {
    if (button->Checked()) radio = button->Name();
  }
  std::string text = "edit=" + Edt_folder->Text() + "\n" +
                     "extra=" + (Opt_extra->Checked() ? "1" : "0") + "\n" + "type=" + radio + "\n" +
                     "item=" + std::to_string(Lst_items->ItemIndex()) + "\n" +
                     "folder=" + Folders->Directory() + "\n";
  // The events follow the controls' lines, in the order the handlers recorded them.
  for (const std::string& event : events) text += event + "\n";
  return text;
}

}  // namespace vk::toolkit::terminal::testing
