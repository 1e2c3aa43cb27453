#pragma once
// Tleader: the wizard. Created once at start, after the backdrop, the
// loading window and the abort dialog; shown modally by the backdrop's
// first activation; hidden, never destroyed, at the hand-over to the run.
//
// Six pages share one frame, one shown at a time: welcome, target folder,
// configuration (installation type), components, program group, start.
// Next and Back move between them by WizardStep; the configuration page is
// skipped when the description offers no choice of type, the program-group
// page when no chosen component brings program items. Next on the start page
// stores the choices, hides the wizard, turns the backdrop to its
// information face and shows the installation run modally.
//
// While it is created the wizard prepares the four pictures (its own, the
// backdrop's information picture, logo and background), expanding
// compressed ones to C:\temp\vmk.bmp while the loading window's bar rises.

#include <array>
#include <cstdint>
#include <string>

#include "app/program_windows.h"
#include "compress/archiver.h"
#include "core/install_option.h"
#include "core/program_context.h"
#include "core/setup_state.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "wizard/disk_space.h"
#include "wizard/install_types.h"

namespace vk::wizard {

class Tleader : public toolkit::TForm {
 public:
  // While it is created it moves the loading window's bar and loads the
  // backdrop's pictures, so both must be linked in windows by then.
  Tleader(const core::ProgramContext& context, core::SetupState& state,
          const app::ProgramWindows& windows);

  toolkit::TImage* Img_Setup;
  toolkit::TBevel* strich;
  toolkit::TButton* Btn_back;
  toolkit::TButton* Btn_weiter;
  toolkit::TButton* Btn_exit;

  // Step 1: welcome.
  toolkit::TPanel* Ebn_welcome;
  toolkit::TLabel* Lbl_1;
  toolkit::TLabel* Lbl_2;
  toolkit::TLabel* Lbl_3;

  // Step 2: the target folder.
  toolkit::TPanel* Ebn_folder;
  toolkit::TLabel* Lbl_6;
  toolkit::TEdit* Edt_verz;
  toolkit::TButton* Btn_folder;
  toolkit::TLabel* Lbl_7;
  toolkit::TLabel* Lbl_verz;  // l9; stays hidden

  // Step 3: the installation type.
  toolkit::TPanel* Ebn_configuration;
  toolkit::TLabel* Lbl_4;
  toolkit::TBevel* Bvl_types;
  toolkit::TRadioButton* cf_standard;
  toolkit::TRadioButton* cf_min;
  toolkit::TRadioButton* cf_custom;
  toolkit::TLabel* cfl_standard;
  toolkit::TLabel* cfl_min;
  toolkit::TLabel* cfl_custom;
  toolkit::TLabel* Lbl_need2;
  toolkit::TLabel* Lbl_need2z;
  toolkit::TLabel* Lbl_need2kB;
  toolkit::TLabel* Lbl_free2;
  toolkit::TLabel* Lbl_free2z;
  toolkit::TLabel* Lbl_free2kB;

  // Step 4: the components.
  toolkit::TPanel* Ebn_components;
  toolkit::TLabel* Lbl_8;
  toolkit::TPanel* Group;
  std::array<toolkit::TCheckBox*, core::kOptionCount> Opt{};  // Opt_1 to Opt_7
  toolkit::TLabel* Lbl_need;
  toolkit::TLabel* Lbl_needz;
  toolkit::TLabel* Lbl_needkB;
  toolkit::TLabel* Lbl_free;
  toolkit::TLabel* Lbl_freez;
  toolkit::TLabel* Lbl_freekB;
  toolkit::TLabel* Lbl_9;

  // Step 5: the program group.
  toolkit::TPanel* Ebn_prggroup;
  toolkit::TLabel* Lbl_10;
  toolkit::TEdit* Edt_prggroup;
  toolkit::TLabel* Lbl_11;
  toolkit::TLabel* Lbl_prggroup;  // l28; stays hidden

  // Step 6: start.
  toolkit::TPanel* Ebn_start;
  toolkit::TLabel* Lbl_12;
  toolkit::TLabel* Lbl_13;  // l53; stays hidden
  toolkit::TLabel* Lbl_14;

  // Expands compressed pictures while the wizard is created.
  compress::TArchiver Cbmp;

  void FormCreate(toolkit::TObject& sender);
  void Btn_weiterClick(toolkit::TObject& sender);
  void Btn_backClick(toolkit::TObject& sender);
  void Btn_exitClick(toolkit::TObject& sender);
  void Btn_folderClick(toolkit::TObject& sender);
  void Btn_weiterKeyDown(toolkit::TObject& sender, std::uint16_t& key, toolkit::TShiftState shift);
  void cf_standardClick(toolkit::TObject& sender);
  void Opt_1Click(toolkit::TObject& sender);
  void CbmpCheckFile(std::string& filepath, compress::TProcessMode mode);
  void CbmpShowProgress(std::int32_t& PercentageDone);

 private:
  // How a check of Next ends: the step goes on, stays on its page, or the
  // user ended the program on the way.
  enum class Outcome { kGoOn, kStay, kEnded };
  // How the space warning was answered.
  enum class SpaceAnswer { kOk, kAbortDeclined, kEnded };

  void CreatePages();
  void SetUpTypesAndComponents();
  // The picture rule: expands a compressed picture to the temporary file
  // (path then names it) and loads what exists at path into image. False
  // when there was nothing to load.
  bool PreparePicture(std::string& path, int phase, toolkit::TImage* image);
  void NarrowWindow();

  // Shows page (with its caption) as the page of step; the page left is
  // hidden by the caller.
  void ShowStep(int step, toolkit::TPanel* page, int caption);
  // Shows the abort confirmation; kEnded when the user ended the program.
  Outcome ConfirmAbort();
  // The warning about too little space on the target drive; Cancel shows
  // the abort confirmation.
  SpaceAnswer WarnOfSpace(CaptionJoin join);

  Outcome CheckFolder();
  Outcome CheckMinimalSpace();
  void FillSpaceLabels();
  void TypeStep();
  void StepFourWork();
  void StepFiveWork();
  void HandOver();

  InstallType SelectedType() const;
  ComponentChoice SettledChoice() const;
  ComponentFlags Ticked() const;
  void Tick(const ComponentFlags& flags);
  std::int64_t FreeSpace() const;

  const core::ProgramContext& context_;
  core::SetupState& state_;
  const app::ProgramWindows& windows_;
  bool wizardPictureLoaded_ = false;
};

}  // namespace vk::wizard
