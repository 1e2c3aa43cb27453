/*
 * Builds the progress window in code, with a removing label, a 0 to 100 gauge and a wait label
 * taken from the log's texts. ShowProgress sets the gauge, then runs the owning application's
 * pending messages, when there is one, so the window repaints between steps.
 */
#include "uninstall/progress_form.h"

#include "platform/toolkit/application.h"

namespace vk::uninstall {

Tprogress::Tprogress(const UninstallTexts& texts) : TForm("progress") {
  SetCaption(texts.title);
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  // No border icons, so there is no close box.
  SetBorderIcons(0);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(360);
  SetClientHeight(92);

  Lbl_removing = Add<toolkit::TLabel>("Lbl_removing");
  Lbl_removing->SetBounds(12, 12, 336, 16);
  Lbl_removing->SetCaption(texts.removing);

  Pr_remove = Add<toolkit::TGauge>("Pr_remove");
  Pr_remove->SetBounds(12, 34, 336, 18);
  Pr_remove->SetMinValue(0);
  Pr_remove->SetMaxValue(100);
  Pr_remove->SetForeColor(toolkit::kColorActiveCaption);
  Pr_remove->SetBackColor(toolkit::kColorWindow);

  Lbl_wait = Add<toolkit::TLabel>("Lbl_wait");
  Lbl_wait->SetBounds(12, 62, 336, 16);
  Lbl_wait->SetCaption(texts.wait);
}

void Tprogress::ShowProgress(int percent) {
  Pr_remove->SetProgress(percent);
  if (toolkit::TApplication* application = OwningApplication()) application->ProcessMessages();
}

}  // namespace vk::uninstall
