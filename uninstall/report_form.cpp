/*
 * Builds the uninstaller's closing dialog: a result label, a hidden list and one close button.
 * ShowReport sets the label and, only when the report has lines, enlarges the window to show the
 * list.
 */
#include "uninstall/report_form.h"

namespace vk::uninstall {

// Refusals come first; an empty report gives no lines.
std::vector<std::string> ReportLines(const UninstallReport& report) {
  std::vector<std::string> lines;
  for (const std::string& refused : report.refused) lines.push_back("refused: " + refused);
  for (const std::string& left : report.left) lines.push_back("left: " + left);
  return lines;
}

Treport::Treport(const UninstallTexts& texts) : TForm("report"), texts_(texts) {
  SetCaption(texts.title);
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  SetBorderIcons(toolkit::kBorderIconSystemMenu);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(360);
  SetClientHeight(82);

  Lbl_result = Add<toolkit::TLabel>("Lbl_result");
  Lbl_result->SetBounds(12, 12, 336, 32);
  Lbl_result->SetWordWrap(true);

  Lst_left = Add<toolkit::TListBox>("Lst_left");
  Lst_left->SetBounds(12, 50, 536, 150);
  Lst_left->SetVisible(false);

  Btn_close = Add<toolkit::TButton>("Btn_close");
  Btn_close->SetBounds(268, 50, 80, 25);
  Btn_close->SetCaption(texts.terminate);
  Btn_close->SetDefault(true);
  Btn_close->SetCancel(true);
  Btn_close->SetModalResult(toolkit::ModalResult::kOk);
  SetActiveControl(Btn_close);
}

void Treport::ShowReport(const UninstallReport& report) {
  // Complete means no refusals and nothing left, which is exactly when ReportLines returns
  // nothing.
  Lbl_result->SetCaption(report.Complete() ? texts_.removed : texts_.partlyRemoved);
  std::vector<std::string> lines = ReportLines(report);
  if (lines.empty()) return;
  // Room for the list: the window grows to show it above the button.
  SetClientWidth(560);
  SetClientHeight(248);
  Lbl_result->SetWidth(536);
  Lst_left->SetItems(std::move(lines));
  Lst_left->SetVisible(true);
  // The button sits under the list with a 12-pixel right margin: 468 + 80 = 548, and 560 - 548 =
  // 12.
  Btn_close->SetBounds(468, 212, 80, 25);
}

}  // namespace vk::uninstall
