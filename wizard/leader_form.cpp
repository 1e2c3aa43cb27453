/*
 * Builds the setup wizard: one window whose six pages are panels in a shared place, with Back,
 * Next and Exit below. state_.Choices.WizardStep holds the step shown; Btn_weiterClick and
 * Btn_backClick switch on it, and ShowStep sets it when a page shows. The decisions come from the
 * free functions of install_types, disk_space and name_checks. This class reads the controls into
 * them, writes the settled choice into state_.Choices and shows the outcome. FormCreate fills the
 * texts and loads the pictures, expanding them through Cbmp in compressed setups while moving the
 * trailer window's loading bar. HandOver stores the results in state_ and opens the copying
 * window.
 */
#include "wizard/leader_form.h"

#include <initializer_list>

#include "app/main_form.h"
#include "app/trailer_form.h"
#include "core/picture_archive.h"
#include "platform/files/file_system.h"
#include "platform/toolkit/application.h"
#include "wizard/loading_progress.h"
#include "wizard/name_checks.h"

namespace vk::wizard {
namespace {

using toolkit::TLabel;

// The pages share one place in the window; their controls are placed
// within it.
constexpr int kPageLeft = 154;
constexpr int kPageTop = 8;
constexpr int kPageWidth = 300;
constexpr int kPageHeight = 241;
// What the content moves by when there is no wizard picture.
constexpr int kNarrowing = 150;
// The line under the pages moves by 117 instead of 150 when NarrowWindow runs.
constexpr int kBevelNarrowing = 117;
// The tab order puts a page's own controls before the three buttons.
constexpr int kFirstButtonTab = 20;

constexpr const char* kMessageCaption = "velmor-kit";
// Shown in every number label of a space figure until a figure is written into it.
constexpr const char* kNoFigureYet = "---";
// Put into the program-group field when the group page is passed over, so StepFiveWork still has a
// text to check.
constexpr const char* kSkippedGroupName = "noname";

// Returns the label so that a creation and its placement fit in one expression.
TLabel* PlaceLabel(TLabel* label, int left, int top, int width, int height) {
  label->SetBounds(left, top, width, height);
  label->SetWordWrap(true);
  return label;
}

}  // namespace

// CreatePages has to run before the handlers are attached below. They go onto controls it creates,
// such as Btn_folder, Edt_verz, the Opt boxes and the type buttons.
Tleader::Tleader(const core::ProgramContext& context, core::SetupState& state,
                 const app::ProgramWindows& windows)
    : TForm("leader"), Cbmp(context.files), context_(context), state_(state), windows_(windows) {
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  SetBorderIcons(0);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(461);
  SetClientHeight(310);

  Img_Setup = Add<toolkit::TImage>("Img_Setup");
  Img_Setup->SetBounds(8, 4, 120, 259);
  Img_Setup->SetStretch(true);

  strich = Add<toolkit::TBevel>("strich");
  strich->SetBounds(137, 257, 316, 2);
  strich->SetShape(toolkit::TBevelShape::kBottomLine);

  CreatePages();

  Btn_back = Add<toolkit::TButton>("Btn_back");
  Btn_back->SetBounds(170, 278, 75, 25);
  Btn_back->SetEnabled(false);
  Btn_back->SetTabOrder(kFirstButtonTab);
  Btn_weiter = Add<toolkit::TButton>("Btn_weiter");
  Btn_weiter->SetBounds(246, 278, 75, 25);
  Btn_weiter->SetDefault(true);
  Btn_weiter->SetTabOrder(kFirstButtonTab + 1);
  Btn_exit = Add<toolkit::TButton>("Btn_exit");
  Btn_exit->SetBounds(370, 278, 85, 25);
  Btn_exit->SetTabOrder(kFirstButtonTab + 2);
  SetActiveControl(Btn_weiter);

  Cbmp.MakeDirectories = false;
  Cbmp.ExceptionOnFileError = false;
  Cbmp.Key = 0;
  // Cbmp is used only by PreparePicture here; these handlers redirect its output and report its
  // progress.
  Cbmp.OnCheckFile = [this](std::string& filepath, compress::TProcessMode mode) {
    CbmpCheckFile(filepath, mode);
  };
  Cbmp.OnShowProgress = [this](std::int32_t& percentage) { CbmpShowProgress(percentage); };

  OnCreate = [this](toolkit::TObject& sender) { FormCreate(sender); };
  Btn_weiter->OnClick = [this](toolkit::TObject& sender) { Btn_weiterClick(sender); };
  Btn_back->OnClick = [this](toolkit::TObject& sender) { Btn_backClick(sender); };
  Btn_exit->OnClick = [this](toolkit::TObject& sender) { Btn_exitClick(sender); };
  Btn_folder->OnClick = [this](toolkit::TObject& sender) { Btn_folderClick(sender); };
  const toolkit::TKeyEvent escape = [this](toolkit::TObject& sender, std::uint16_t& key,
                                           toolkit::TShiftState shift) {
    Btn_weiterKeyDown(sender, key, shift);
  };
  // The radio buttons and the browse button have no such handler, so
  // Escape does nothing while one of them has the focus.
  const std::initializer_list<toolkit::TControl*> withEscape = {Edt_verz, Edt_prggroup, Btn_back,
                                                                Btn_weiter, Btn_exit};
  for (toolkit::TControl* control : withEscape) control->OnKeyDown = escape;
  // Every box shares Opt_1Click, so each tick or untick recomputes the need figures.
  for (toolkit::TCheckBox* box : Opt) {
    box->OnKeyDown = escape;
    box->OnClick = [this](toolkit::TObject& sender) { Opt_1Click(sender); };
  }
  // The three type buttons share cf_standardClick, which reads whichever of them is checked.
  for (toolkit::TRadioButton* radio : {cf_standard, cf_min, cf_custom})
    radio->OnClick = [this](toolkit::TObject& sender) { cf_standardClick(sender); };
}

void Tleader::CreatePages() {
  // Every page is a hidden, borderless panel at the same bounds. The step methods show the next
  // page and hide the one left.
  auto page = [this](const char* name) {
    auto* panel = Add<toolkit::TPanel>(name);
    panel->SetBounds(kPageLeft, kPageTop, kPageWidth, kPageHeight);
    panel->SetBevelOuter(toolkit::TBevelCut::kNone);
    panel->SetVisible(false);
    return panel;
  };
  // A figure of kilobytes: its caption, the number and the unit in a row.
  auto figure = [this](toolkit::TPanel* parent, int top, const char* caption, const char* number,
                       const char* unit, TLabel*& captionLabel, TLabel*& numberLabel,
                       TLabel*& unitLabel) {
    captionLabel = PlaceLabel(Add<TLabel>(caption, parent), 8, top, 150, 15);
    numberLabel = PlaceLabel(Add<TLabel>(number, parent), 160, top, 96, 15);
    numberLabel->SetAlignment(toolkit::TAlignment::kRightJustify);
    numberLabel->SetCaption(kNoFigureYet);
    unitLabel = PlaceLabel(Add<TLabel>(unit, parent), 262, top, 30, 15);
    unitLabel->SetCaption("kB");
  };

  Ebn_welcome = page("Ebn_welcome");
  Lbl_1 = PlaceLabel(Add<TLabel>("Lbl_1", Ebn_welcome), 8, 8, 284, 60);
  Lbl_2 = PlaceLabel(Add<TLabel>("Lbl_2", Ebn_welcome), 8, 76, 284, 64);
  Lbl_3 = PlaceLabel(Add<TLabel>("Lbl_3", Ebn_welcome), 8, 148, 284, 88);

  // The edit field of the folder and program-group pages.
  auto field = [this](const char* name, toolkit::TPanel* parent) {
    auto* edit = Add<toolkit::TEdit>(name, parent);
    edit->SetBounds(8, 68, 284, 23);
    edit->SetTabOrder(0);
    return edit;
  };

  Ebn_folder = page("Ebn_folder");
  Lbl_6 = PlaceLabel(Add<TLabel>("Lbl_6", Ebn_folder), 8, 8, 284, 56);
  Edt_verz = field("Edt_verz", Ebn_folder);
  // Under the field's right end.
  Btn_folder = Add<toolkit::TButton>("Btn_folder", Ebn_folder);
  Btn_folder->SetBounds(209, 96, 83, 25);
  Btn_folder->SetTabOrder(1);
  Lbl_7 = PlaceLabel(Add<TLabel>("Lbl_7", Ebn_folder), 8, 132, 284, 100);
  Lbl_verz = PlaceLabel(Add<TLabel>("Lbl_verz", Ebn_folder), 8, 224, 284, 15);
  Lbl_verz->SetVisible(false);

  Ebn_configuration = page("Ebn_configuration");
  Lbl_4 = PlaceLabel(Add<TLabel>("Lbl_4", Ebn_configuration), 8, 4, 284, 30);
  Bvl_types = Add<toolkit::TBevel>("Bvl_types", Ebn_configuration);
  Bvl_types->SetBounds(8, 36, 284, 150);
  Bvl_types->SetShape(toolkit::TBevelShape::kFrame);
  auto type = [this](const char* button, const char* description, int top,
                     toolkit::TRadioButton*& radio, TLabel*& label) {
    radio = Add<toolkit::TRadioButton>(button, Ebn_configuration);
    radio->SetBounds(16, top, 104, 20);
    label = PlaceLabel(Add<TLabel>(description, Ebn_configuration), 124, top + 2, 162, 44);
  };
  type("cf_standard", "cfl_standard", 44, cf_standard, cfl_standard);
  type("cf_min", "cfl_min", 90, cf_min, cfl_min);
  type("cf_custom", "cfl_custom", 136, cf_custom, cfl_custom);
  figure(Ebn_configuration, 196, "Lbl_need2", "Lbl_need2z", "Lbl_need2kB", Lbl_need2, Lbl_need2z,
         Lbl_need2kB);
  figure(Ebn_configuration, 214, "Lbl_free2", "Lbl_free2z", "Lbl_free2kB", Lbl_free2, Lbl_free2z,
         Lbl_free2kB);

  Ebn_components = page("Ebn_components");
  Lbl_8 = PlaceLabel(Add<TLabel>("Lbl_8", Ebn_components), 8, 4, 284, 30);
  Group = Add<toolkit::TPanel>("Group", Ebn_components);
  // The seven check boxes fill the panel, so that the closing note below
  // the figures has room for two lines.
  Group->SetBounds(8, 36, 284, 140);
  Group->SetColor(toolkit::kColorWhite);
  Group->SetBevelOuter(toolkit::TBevelCut::kLowered);
  for (int k = 0; k < core::kOptionCount; ++k) {
    // Boxes are 19 pixels apart from a top of 4. The box with k = 6 spans 118 to 137 in the
    // 140-pixel panel.
    Opt[k] = Add<toolkit::TCheckBox>("Opt_" + std::to_string(k + 1), Group);
    Opt[k]->SetBounds(8, 4 + 19 * k, 268, 19);
    Opt[k]->SetColor(toolkit::kColorWhite);
    Opt[k]->SetTabOrder(k);
  }
  figure(Ebn_components, 180, "Lbl_need", "Lbl_needz", "Lbl_needkB", Lbl_need, Lbl_needz,
         Lbl_needkB);
  figure(Ebn_components, 196, "Lbl_free", "Lbl_freez", "Lbl_freekB", Lbl_free, Lbl_freez,
         Lbl_freekB);
  Lbl_9 = PlaceLabel(Add<TLabel>("Lbl_9", Ebn_components), 8, 213, 284, 28);

  Ebn_prggroup = page("Ebn_prggroup");
  Lbl_10 = PlaceLabel(Add<TLabel>("Lbl_10", Ebn_prggroup), 8, 8, 284, 56);
  Edt_prggroup = field("Edt_prggroup", Ebn_prggroup);
  Lbl_11 = PlaceLabel(Add<TLabel>("Lbl_11", Ebn_prggroup), 8, 104, 284, 100);
  Lbl_prggroup = PlaceLabel(Add<TLabel>("Lbl_prggroup", Ebn_prggroup), 8, 224, 284, 15);
  Lbl_prggroup->SetVisible(false);

  Ebn_start = page("Ebn_start");
  Lbl_12 = PlaceLabel(Add<TLabel>("Lbl_12", Ebn_start), 8, 8, 284, 100);
  Lbl_13 = PlaceLabel(Add<TLabel>("Lbl_13", Ebn_start), 8, 116, 284, 100);
  // Lbl_13 and Lbl_14 share the same bounds. Lbl_13 starts hidden, so Lbl_14 shows there.
  Lbl_13->SetVisible(false);
  Lbl_14 = PlaceLabel(Add<TLabel>("Lbl_14", Ebn_start), 8, 116, 284, 100);
}

void Tleader::FormCreate(toolkit::TObject&) {
  // Order matters: texts and fields come first, then the type buttons and check boxes, then step 1
  // with the welcome page. Only then come the pictures, each phase moving the trailer's loading
  // bar and letting the windows repaint.
  toolkit::TApplication& application = toolkit::Application();
  core::SetupDescription& description = state_.Description;
  const core::TextTable& texts = description.Texts;
  // The busy cursor shows until the pictures are ready, and goes also when
  // a picture fails and the rest of the creation is skipped.
  toolkit::Screen().SetCursor(toolkit::TCursor::kHourGlass);
  struct NormalCursor {
    ~NormalCursor() { toolkit::Screen().SetCursor(toolkit::TCursor::kDefault); }
  } normalCursor;
  toolkit::TProgressBar* bar = windows_.trailer->pr_load;
  const bool compressed = description.CompressionMode == 1;
  // Stored pictures send no expansion progress, so the bar starts at the point where the stored
  // pictures begin.
  if (!compressed) bar->SetPosition(kStoredPicturesStart);

  Btn_back->SetCaption(texts[12]);
  Btn_weiter->SetCaption(texts[17]);
  Btn_exit->SetCaption(texts[11]);
  Lbl_1->SetCaption(texts[36]);
  Lbl_2->SetCaption(description.WizardNote);
  toolkit::TFont noteFont = Lbl_2->Font();
  // The note on the welcome page takes its colour from the description.
  noteFont.color = description.WizardNoteColor;
  Lbl_2->SetFont(noteFont);
  Lbl_3->SetCaption(texts[37]);
  Lbl_6->SetCaption(texts[38]);
  Lbl_7->SetCaption(texts[39]);
  Btn_folder->SetCaption(texts[24]);
  Lbl_verz->SetCaption(texts[9]);
  Lbl_4->SetCaption(texts[40]);
  Lbl_need2->SetCaption(texts[25]);
  Lbl_free2->SetCaption(texts[26]);
  Lbl_8->SetCaption(texts[48]);
  Lbl_need->SetCaption(texts[25]);
  Lbl_free->SetCaption(texts[26]);
  Lbl_9->SetCaption(texts[49]);
  Lbl_10->SetCaption(texts[50]);
  Lbl_11->SetCaption(texts[51]);
  Lbl_prggroup->SetCaption(texts[28]);
  Lbl_12->SetCaption(texts[52]);
  Lbl_13->SetCaption(texts[53]);
  Lbl_14->SetCaption(texts[54]);
  Edt_verz->SetText(state_.TargetFolder);
  Edt_prggroup->SetText(state_.ProgramGroup);
  SetUpTypesAndComponents();

  // Step 1 is the welcome page; Btn_weiterClick dispatches on this number.
  state_.Choices.WizardStep = 1;
  SetCaption(texts[30]);
  Ebn_welcome->Show();

  // The wide information picture first takes the full screen width; the
  // backdrop's activation sizes it again.
  app::Tmain& backdrop = *windows_.main;
  backdrop.i2->SetWidth(toolkit::Screen().Width());
  backdrop.i2->SetHeight(toolkit::Screen().Height() * 2 / 3);

  // Expanded pictures go to kTemporaryPicture, so the temporary folder must exist before the first
  // PreparePicture.
  context_.files.CreateDirectories(core::kTemporaryFolder);

  // A copy, because PreparePicture rewrites its path to the temporary picture in compressed mode;
  // the description keeps its own name.
  std::string wizardPicture = description.WizardPicture;
  // Without a wizard picture the left column is removed and the window is made narrower.
  if (!PreparePicture(wizardPicture, kWizardPicturePhase, Img_Setup)) NarrowWindow();
  bar->SetPosition(PictureMilestone(kWizardPicturePhase));
  application.ProcessMessages();

  std::string informationPicture = description.InfoPicture;
  PreparePicture(informationPicture, kInformationPicturePhase,
                 description.InfoText != "_" ? backdrop.i4 : backdrop.i2);
  bar->SetPosition(PictureMilestone(kInformationPicturePhase));
  application.ProcessMessages();

  std::string logo = description.LogoPicture;
  PreparePicture(logo, kLogoPicturePhase, backdrop.i3);
  bar->SetPosition(PictureMilestone(kLogoPicturePhase));
  application.ProcessMessages();

  // The backdrop tiles its picture from the file at every repaint, so an
  // expanded backdrop stays at the temporary file, and the description
  // names it there from now on.
  PreparePicture(description.BackPicture, kBackdropPicturePhase, backdrop.i1);
  bar->SetPosition(PictureMilestone(kBackdropPicturePhase));
  application.ProcessMessages();

  bar->SetPosition(kPicturesDone);
  windows_.trailer->Hide();
}

void Tleader::SetUpTypesAndComponents() {
  const core::SetupDescription& description = state_.Description;
  const core::TextTable& texts = description.Texts;
  cf_standard->SetCaption(texts[41]);
  cf_min->SetCaption(texts[42]);
  cf_custom->SetCaption(texts[43]);
  cfl_standard->SetCaption(texts[44]);
  // cfl_min's text depends on whether the button means the medium or the minimal type.
  cfl_min->SetCaption(MinimalTypeDescription(description));
  cfl_custom->SetCaption(texts[47]);

  // Selecting runs cf_standardClick, so the need shows from the start.
  switch (PreselectedType(description)) {
    case InstallType::kStandard:
      cf_standard->SetChecked(true);
      break;
    case InstallType::kMinimal:
      cf_min->SetChecked(true);
      break;
    case InstallType::kCustom:
      cf_custom->SetChecked(true);
      break;
  }
  // Visibility is set after the check, so a hidden button can still be the selected one.
  const OfferedTypes offered = VisibleTypes(description);
  cf_standard->SetVisible(offered.standard);
  cfl_standard->SetVisible(offered.standard);
  cf_min->SetVisible(offered.minimal);
  cfl_min->SetVisible(offered.minimal);
  cf_custom->SetVisible(offered.custom);
  cfl_custom->SetVisible(offered.custom);

  // The boxes start at the custom presets, whatever type is preselected.
  Tick(CustomPresets(description));
  for (int k = 0; k < core::kOptionCount; ++k) {
    const std::string& name = description.Options[k].name;
    // The first two boxes show even without a name.
    Opt[k]->SetVisible(k < 2 || !name.empty());
    Opt[k]->SetCaption(name);
  }
}

// Example, a compressed setup whose picture file exists: PicturePhase is set for the progress
// handler, the entry is expanded to kTemporaryPicture, path is rewritten to it, and the image
// loads it. The file is then deleted unless this is the backdrop. An uncompressed setup loads path
// as it is. It returns false, loading nothing, when no file is at path in the end.
bool Tleader::PreparePicture(std::string& path, int phase, toolkit::TImage* image) {
  platform::FileSystem& files = context_.files;
  const bool compressed = state_.Description.CompressionMode == 1;
  if (compressed && files.FileExists(path)) {
    state_.Choices.PicturePhase = phase;
    // The name ExpandFile hands back is not used: the check-file handler
    // sends every entry to the temporary picture.
    std::string entry = core::PictureEntryName(path);
    Cbmp.ExpandFile(entry, path);
    path = core::kTemporaryPicture;
  }
  if (!files.FileExists(path)) return false;
  image->Picture().LoadFromFile(path);
  // Every phase expands to the same temporary file, which is removed once loaded.
  if (compressed && phase != kBackdropPicturePhase) files.DeleteFile(path);
  return true;
}

// Example: Btn_back moves from 170 to 20, the page panels from 154 to 4 and the line from 137 to
// 20. The client width shrinks from 461 to 311, and Img_Setup is not moved.
void Tleader::NarrowWindow() {
  const std::initializer_list<toolkit::TControl*> moved = {
      Btn_back,          Btn_weiter,     Btn_exit,     Ebn_welcome, Ebn_folder,
      Ebn_configuration, Ebn_components, Ebn_prggroup, Ebn_start};
  for (toolkit::TControl* control : moved) control->SetLeft(control->Left() - kNarrowing);
  strich->SetLeft(strich->Left() - kBevelNarrowing);
  SetClientWidth(ClientWidth() - kNarrowing);
}

void Tleader::CbmpCheckFile(std::string& filepath, compress::TProcessMode) {
  // Every entry, whatever its name and mode, is written to the same temporary file.
  filepath = core::kTemporaryPicture;
}

void Tleader::CbmpShowProgress(std::int32_t& PercentageDone) {
  toolkit::TProgressBar* bar = windows_.trailer->pr_load;
  // The phase set in PreparePicture tells LoadingBarPosition which stretch of the bar this
  // expansion fills. ProcessMessages keeps the windows repainting meanwhile.
  bar->SetPosition(
      LoadingBarPosition(state_.Choices.PicturePhase, PercentageDone, bar->Position()));
  toolkit::Application().ProcessMessages();
}

// ---------------------------------------------------------------- types

void Tleader::cf_standardClick(toolkit::TObject&) {
  // Only the checked type's total is shown. Only the custom type also sets the components page's
  // figure, which the standard and minimal totals leave as it was.
  const core::SetupDescription& description = state_.Description;
  if (cf_standard->Checked()) Lbl_need2z->SetCaption(KilobyteText(description.TotalStandard));
  if (cf_min->Checked()) Lbl_need2z->SetCaption(KilobyteText(description.TotalMinimal));
  if (cf_custom->Checked()) {
    Lbl_need2z->SetCaption(KilobyteText(description.TotalCustom));
    Lbl_needz->SetCaption(KilobyteText(description.TotalCustom));
  }
}

void Tleader::Opt_1Click(toolkit::TObject&) {
  // A locked first component cannot be left out: unticking it is undone.
  if (state_.Description.Option1Locked) Opt[0]->SetChecked(true);
  // The need is the [compression] size plus the space of every ticked box, so it follows the ticks
  // rather than the selected type.
  const std::string need = KilobyteText(NeedOf(state_.Description, Ticked()));
  Lbl_need2z->SetCaption(need);
  Lbl_needz->SetCaption(need);
}

InstallType Tleader::SelectedType() const {
  // With no button checked this reads as the standard type.
  if (cf_min->Checked()) return InstallType::kMinimal;
  if (cf_custom->Checked()) return InstallType::kCustom;
  return InstallType::kStandard;
}

ComponentFlags Tleader::Ticked() const {
  ComponentFlags ticked{};
  for (int k = 0; k < core::kOptionCount; ++k) ticked[k] = Opt[k]->Checked();
  return ticked;
}

void Tleader::Tick(const ComponentFlags& flags) {
  // Each change runs Opt_1Click.
  for (int k = 0; k < core::kOptionCount; ++k) Opt[k]->SetChecked(flags[k]);
}

// Rebuilds the choice StepFourWork stored, so Back from the start page can tell which page came
// before.
ComponentChoice Tleader::SettledChoice() const {
  const core::WizardChoices& choices = state_.Choices;
  return ComponentChoice{.RunFromMedium = choices.RunFromMedium,
                         .TakeStandard = choices.TakeStandard,
                         .TakeMinimal = choices.TakeMinimal,
                         .TakeCustom = choices.TakeCustom,
                         .ComponentChosen = choices.ComponentChosen};
}

std::int64_t Tleader::FreeSpace() const {
  // Asked anew on each call, so the loops in StepFourWork and CheckMinimalSpace see space freed
  // meanwhile. A bad drive number gives -1, below any need that is not negative.
  return FreeSpaceOf(context_.files, state_.Choices.TargetDriveNumber);
}

// ---------------------------------------------------------------- steps

void Tleader::ShowStep(int step, toolkit::TPanel* page, int caption) {
  // The page left is not hidden here; each caller hides it.
  state_.Choices.WizardStep = step;
  SetCaption(state_.Description.Texts[caption]);
  page->Show();
  // A page left with the focus in it, or a button disabled under it, leaves
  // Next with the focus, so the keyboard goes on where the user is.
  if (!ActiveControl() || !ActiveControl()->CanFocus()) Btn_weiter->SetFocus();
}

Tleader::Outcome Tleader::ConfirmAbort() {
  windows_.abbruch->ShowModal();
  // The abort window decides; whether the application was terminated tells the two outcomes apart.
  return toolkit::Application().Terminated() ? Outcome::kEnded : Outcome::kGoOn;
}

Tleader::SpaceAnswer Tleader::WarnOfSpace(CaptionJoin join) {
  const core::TextTable& texts = state_.Description.Texts;
  const toolkit::ModalResult answer = toolkit::Application().MessageBox(
      texts[13], SpaceWarningCaption(state_.Choices.TargetDrive, texts[16], join),
      toolkit::MessageButtons::kOkCancel, toolkit::MessageIcon::kExclamation);
  // Any answer but Cancel counts as OK. Cancel goes on to the abort question, whose refusal is
  // kept apart from OK so that callers can react to it.
  if (answer != toolkit::ModalResult::kCancel) return SpaceAnswer::kOk;
  return ConfirmAbort() == Outcome::kEnded ? SpaceAnswer::kEnded : SpaceAnswer::kAbortDeclined;
}

void Tleader::Btn_weiterClick(toolkit::TObject&) {
  switch (state_.Choices.WizardStep) {
    case 1:
      Ebn_welcome->Hide();
      ShowStep(2, Ebn_folder, 31);
      break;
    case 2:
      // Back turns on before the checks; a refused folder or too little space may turn it off
      // again.
      Btn_back->SetEnabled(true);
      if (CheckFolder() != Outcome::kGoOn) return;
      if (CheckMinimalSpace() != Outcome::kGoOn) return;
      Ebn_folder->Hide();
      if (ConfigurationPageSkipped(state_.Description)) {
        // Skipping the configuration page goes straight to the settling of step 4.
        state_.Choices.WizardStep = 4;
        StepFourWork();
      } else {
        // The free figures are filled once here, when the configuration page is reached from the
        // folder page.
        FillSpaceLabels();
        ShowStep(3, Ebn_configuration, 32);
      }
      break;
    case 3:
      TypeStep();
      break;
    case 4:
      StepFourWork();
      break;
    case 5:
      StepFiveWork();
      break;
    case 6:
      HandOver();
      break;
    default:
      break;
  }
}

// Back retraces Next's path. From the start page it goes to the group page when that applied, else
// to the configuration page when a type other than standard is offered, else to the folder page,
// which turns Back off.
void Tleader::Btn_backClick(toolkit::TObject&) {
  const core::SetupDescription& description = state_.Description;
  switch (state_.Choices.WizardStep) {
    case 6:
      Ebn_start->Hide();
      if (ProgramGroupPageApplies(description, SettledChoice())) {
        ShowStep(5, Ebn_prggroup, 34);
      } else if (description.OfferFromMedium || description.OfferCustom ||
                 description.OfferMinimal) {
        // Also when the custom type led through the components page.
        ShowStep(3, Ebn_configuration, 32);
        Ebn_components->Hide();
      } else {
        Btn_back->SetEnabled(false);
        ShowStep(2, Ebn_folder, 31);
        Ebn_configuration->Hide();
      }
      break;
    case 5:
      // The custom type always came through the components page, so Back returns there.
      if (cf_custom->Checked()) {
        ShowStep(4, Ebn_components, 33);
      } else if (ConfigurationPageSkipped(description)) {
        Btn_back->SetEnabled(false);
        ShowStep(2, Ebn_folder, 31);
      } else {
        ShowStep(3, Ebn_configuration, 32);
      }
      Ebn_prggroup->Hide();
      break;
    case 4:
      ShowStep(3, Ebn_configuration, 32);
      Ebn_components->Hide();
      break;
    case 3:
      Btn_back->SetEnabled(false);
      ShowStep(2, Ebn_folder, 31);
      Ebn_configuration->Hide();
      break;
    default:
      // On the welcome and folder pages Back does nothing.
      break;
  }
}

void Tleader::Btn_exitClick(toolkit::TObject&) { ConfirmAbort(); }

void Tleader::Btn_folderClick(toolkit::TObject&) { windows_.dlg_folder->ShowModal(); }

void Tleader::Btn_weiterKeyDown(toolkit::TObject& sender, std::uint16_t& key,
                                toolkit::TShiftState) {
  // Escape is consumed and treated as Exit; every other key passes.
  if (key != toolkit::kKeyEscape) return;
  key = 0;
  Btn_exitClick(sender);
}

Tleader::Outcome Tleader::CheckFolder() {
  // Example: on kNoDrive the cleaned text and the drive are taken, but the drive number keeps its
  // earlier value. On kForbiddenCharacter the field, drive and number all stay as they were.
  const FolderCheck check = CheckTargetFolder(Edt_verz->Text());
  if (check.verdict != FolderVerdict::kForbiddenCharacter) {
    // The cleaned text replaces the typed one once no forbidden character
    // is left, even when the drive is refused after.
    Edt_verz->SetText(check.cleaned);
    state_.Choices.TargetDrive = check.drive;
    if (check.verdict != FolderVerdict::kNoDrive)
      state_.Choices.TargetDriveNumber = check.driveNumber;
  }
  if (check.verdict == FolderVerdict::kAccepted) return Outcome::kGoOn;
  toolkit::Application().MessageBox(FolderMessage(check.verdict, state_.Description.Texts),
                                    kMessageCaption, toolkit::MessageButtons::kOk,
                                    toolkit::MessageIcon::kInformation);
  // A folder without a drive leaves Back as Next set it.
  if (check.verdict != FolderVerdict::kNoDrive) Btn_back->SetEnabled(false);
  return Outcome::kStay;
}

Tleader::Outcome Tleader::CheckMinimalSpace() {
  const std::int32_t need = state_.Description.TotalMinimal;
  // Example: with need 5000 and free 3000 the warning shows. After OK the space is checked again,
  // and if it is still short the wizard stays on the folder page with Back unchanged. After a
  // declined abort it stays with Back off.
  if (FreeSpace() >= need) return Outcome::kGoOn;
  switch (WarnOfSpace(CaptionJoin::kWithBlank)) {
    case SpaceAnswer::kEnded:
      return Outcome::kEnded;
    case SpaceAnswer::kAbortDeclined:
      if (FreeSpace() >= need) return Outcome::kGoOn;
      Btn_back->SetEnabled(false);
      return Outcome::kStay;
    case SpaceAnswer::kOk:
      break;
  }
  return FreeSpace() >= need ? Outcome::kGoOn : Outcome::kStay;
}

void Tleader::FillSpaceLabels() {
  const std::string free = KilobyteText(FreeSpace());
  Lbl_free2z->SetCaption(free);
  Lbl_freez->SetCaption(free);
  // Whichever type is selected; selecting one corrects Lbl_need2z.
  const std::string need = KilobyteText(state_.Description.TotalStandard);
  Lbl_need2z->SetCaption(need);
  Lbl_needz->SetCaption(need);
}

void Tleader::TypeStep() {
  const core::SetupDescription& description = state_.Description;
  if (cf_standard->Checked()) {
    // Too little space for the standard type keeps the wizard here, whatever
    // the answer; the next Next checks again.
    if (FreeSpace() < description.TotalStandard) {
      WarnOfSpace(CaptionJoin::kWithBlank);
      return;
    }
    Tick(StandardPresets(description));
    state_.Choices.WizardStep = 4;
  }
  if (cf_min->Checked()) {
    state_.Choices.WizardStep = 4;
    // Without the minimal type offered the button means the medium type, which has no presets, so
    // the boxes keep their ticks.
    if (description.OfferMinimal) Tick(MinimalPresets(description));
  }
  if (cf_custom->Checked()) {
    // The custom presets replace the ticks of an earlier visit.
    Tick(CustomPresets(description));
    Ebn_configuration->Hide();
    ShowStep(4, Ebn_components, 33);
    return;
  }
  // Reached only after the standard or minimal branch; a standard type refused for space has
  // already returned above.
  if (state_.Choices.WizardStep == 4) StepFourWork();
}

void Tleader::StepFourWork() {
  const core::SetupDescription& description = state_.Description;
  // Both pages are hidden because step 4 is reached from the configuration page, the components
  // page or straight from the folder page.
  Ebn_configuration->Hide();
  Ebn_components->Hide();
  const ComponentChoice choice =
      SettleChoice(description, SelectedType(), Ticked(), state_.Choices.ComponentChosen);
  core::WizardChoices& choices = state_.Choices;
  choices.RunFromMedium = choice.RunFromMedium;
  choices.TakeStandard = choice.TakeStandard;
  choices.TakeMinimal = choice.TakeMinimal;
  choices.TakeCustom = choice.TakeCustom;
  choices.ComponentChosen = choice.ComponentChosen;

  // There is no way back from here: the warning repeats until the space
  // suffices or the user ends the program.
  const std::int32_t need = NeedOf(description, choice.ComponentChosen);
  // OK and a declined abort both lead to a fresh query and, if the space is still short, another
  // warning; only an ended program leaves the loop. Example: need 8000 with free 6000 repeats the
  // warning until 2000 more bytes are free.
  while (FreeSpace() < need) {
    if (WarnOfSpace(CaptionJoin::kDirect) == SpaceAnswer::kEnded) return;
  }

  if (ProgramGroupPageApplies(description, choice)) {
    ShowStep(5, Ebn_prggroup, 34);
  } else {
    Edt_prggroup->SetText(kSkippedGroupName);
    choices.WizardStep = 5;
    StepFiveWork();
  }
}

void Tleader::StepFiveWork() {
  // A refused name keeps the wizard on step 5 with the message shown, and the field keeps the
  // typed text.
  const GroupCheck check = CheckProgramGroup(Edt_prggroup->Text());
  if (check.verdict != GroupVerdict::kAccepted) {
    toolkit::Application().MessageBox(GroupMessage(check.verdict, state_.Description.Texts),
                                      kMessageCaption, toolkit::MessageButtons::kOk,
                                      toolkit::MessageIcon::kInformation);
    return;
  }
  // Only an accepted name is replaced by its cleaned form.
  Edt_prggroup->SetText(check.cleaned);
  Ebn_prggroup->Hide();
  ShowStep(6, Ebn_start, 35);
}

void Tleader::HandOver() {
  // The total and both texts go into state_ before the copying window opens.
  state_.Choices.ProgressTotal =
      ProgressTotalOf(state_.Description, state_.Choices.ComponentChosen);
  state_.TargetFolder = Edt_verz->Text();
  state_.ProgramGroup = Edt_prggroup->Text();
  Hide();
  windows_.main->ShowInformationFace();
  windows_.copying->ShowModal();
  // The run's window closes without ending the program only when the user
  // declined to abort a run that had stopped; the wizard comes back rather
  // than leave nothing on the screen to act on.
  if (!toolkit::Application().Terminated()) Show();
}

}  // namespace vk::wizard
