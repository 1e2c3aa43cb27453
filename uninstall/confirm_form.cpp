/*
 * Builds the removal question dialog in code: a fixed 360 by 104 client area centred on the
 * screen, a word-wrapped question label and two buttons whose modal results end the dialog. Every
 * caption is a text from the log, so a missing text gives an empty caption.
 */
#include "uninstall/confirm_form.h"

namespace vk::uninstall {

Tconfirm::Tconfirm(const UninstallTexts& texts) : TForm("confirm") {
  SetCaption(texts.title);
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  SetBorderIcons(toolkit::kBorderIconSystemMenu);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(360);
  SetClientHeight(104);

  Lbl_question = Add<toolkit::TLabel>("Lbl_question");
  Lbl_question->SetBounds(12, 12, 336, 48);
  Lbl_question->SetWordWrap(true);
  Lbl_question->SetCaption(texts.question);

  Btn_remove = Add<toolkit::TButton>("Btn_remove");
  Btn_remove->SetBounds(182, 70, 80, 25);
  Btn_remove->SetCaption(texts.remove);
  Btn_remove->SetDefault(true);
  Btn_remove->SetModalResult(toolkit::ModalResult::kOk);

  Btn_cancel = Add<toolkit::TButton>("Btn_cancel");
  Btn_cancel->SetBounds(268, 70, 80, 25);
  Btn_cancel->SetCaption(texts.cancel);
  Btn_cancel->SetCancel(true);
  Btn_cancel->SetModalResult(toolkit::ModalResult::kCancel);

  // Focus starts on Remove, the default button.
  SetActiveControl(Btn_remove);
}

}  // namespace vk::uninstall
