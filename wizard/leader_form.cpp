#include "wizard/leader_form.h"

#include "app/main_form.h"
#include "app/trailer_form.h"
#include "platform/toolkit/application.h"

namespace vk::wizard {

Tleader::Tleader(core::SetupState& state, const app::ProgramWindows& windows)
    : TForm("leader"), state_(state), windows_(windows) {
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  SetBorderIcons(0);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(461);
  SetClientHeight(310);
  OnCreate = [this](toolkit::TObject& sender) { FormCreate(sender); };
}

void Tleader::FormCreate(toolkit::TObject&) {
  toolkit::TApplication& application = toolkit::Application();
  toolkit::Screen().SetCursor(toolkit::TCursor::kHourGlass);
  toolkit::TProgressBar* bar = windows_.trailer->pr_load;
  const bool compressed = state_.Description.CompressionMode == 1;
  if (!compressed) bar->SetPosition(7);

  state_.Choices.WizardStep = 1;
  SetCaption(state_.Description.Texts[30]);

  // The wide information picture first takes the full screen width.
  windows_.main->i2->SetWidth(toolkit::Screen().Width());
  windows_.main->i2->SetHeight(toolkit::Screen().Height() * 2 / 3);

  // The wizard, information, logo and backdrop pictures, in that order.
  for (int milestone : {15, 35, 65, 90}) {
    bar->SetPosition(milestone);
    application.ProcessMessages();
  }
  bar->SetPosition(100);
  windows_.trailer->Hide();
  toolkit::Screen().SetCursor(toolkit::TCursor::kDefault);
}

}  // namespace vk::wizard
