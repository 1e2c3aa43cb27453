#pragma once
// A form with a control of every kind, for the text backend's tests: the
// same form is worked by scripted keys in process and by keys sent to a
// real terminal (showcase/showcase_main.cpp).

#include <string>
#include <vector>

#include "platform/toolkit/application.h"

namespace vk::toolkit::terminal::testing {

class Tshowcase : public TForm {
 public:
  Tshowcase();

  TLabel* Lbl_intro;
  TEdit* Edt_folder;
  TCheckBox* Opt_extra;
  TGroupBox* Frame;
  TRadioButton* cf_standard;
  TRadioButton* cf_min;
  TRadioButton* cf_custom;
  TListBox* Lst_items;
  TGauge* Pr_total;
  TProgressBar* Pr_load;
  TDriveComboBox* Drives;
  TDirectoryListBox* Folders;
  TPanel* Pnl;
  TImage* Img;
  TLabel* Lbl_note;
  TBevel* strich;
  TButton* Btn_apply;
  TButton* Btn_ok;
  TButton* Btn_cancel;

  // What the handlers saw: "apply=Yes" for each answer to Apply's box,
  // "escape=No" for each answer to the question Escape asks.
  std::vector<std::string> events;

  // The state of every control that takes input, a line each
  // ("edit=C:\Programme"), as the tests compare it.
  std::string StateText() const;
};

}  // namespace vk::toolkit::terminal::testing
