/*
 * Builds the full-screen backdrop window and drives the program's start. The constructor lays out
 * the background images, the logo and the labels. FormCreate reads the setup description into the
 * shared state, or reports the failure and ends the application, and SetUpFromDescription colours
 * and places the titles from it. FormActivate sizes the window and shows the wizard window modally
 * once, and FormPaint tiles the backdrop picture when it is not stretched. StretchBackdrop reads
 * the start reader that FormCreate moves into the state, so each handler that calls it relies on
 * FormCreate having succeeded first.
 */
#include "app/main_form.h"

#include "app/builtin_pictures.h"
#include "core/rounding.h"
#include "core/setup_description.h"
#include "core/source_folder.h"
#include "platform/base/exception.h"
#include "platform/files/file_system.h"
#include "platform/files/ini_file.h"
#include "platform/machine/machine.h"
#include "platform/toolkit/application.h"

namespace vk::app {
namespace {

using toolkit::TFont;

constexpr int kTitleLeftWithoutLogo = 13;

TFont TitleFont(int pixelHeight) {
  TFont font;
  font.name = "Times New Roman";
  font.height = pixelHeight;
  font.bold = true;
  return font;
}

toolkit::TLabel* MakeTitleLabel(toolkit::TLabel* label, int left, int top, int width, int height,
                                TFont font) {
  label->SetBounds(left, top, width, height);
  label->SetFont(std::move(font));
  label->SetTransparent(true);
  label->SetAutoSize(false);
  return label;
}

// Two thirds of the screen height, to the nearest pixel.
int TwoThirdsRounded(int height) { return static_cast<int>(core::RoundHalfEven(2 * height, 3)); }

}  // namespace

Tmain::Tmain(const core::ProgramContext& context, core::SetupState& state,
             const ProgramWindows& windows)
    : TForm("main"), context_(context), state_(state), windows_(windows) {
  SetCaption("SETUP-Assistent");
  SetBorderStyle(toolkit::TBorderStyle::kSingle);
  SetBorderIcons(0);
  SetColor(toolkit::kColorNavy);
  SetClientWidth(640);
  SetClientHeight(411);
  SetWindowState(toolkit::TWindowState::kMaximized);

  const int screenWidth = toolkit::Screen().Width();
  const int screenHeight = toolkit::Screen().Height();

  // The client-aligned, stretched image starts hidden and holds the gradient decoded from the
  // built-in bytes; SetUpFromDescription decides whether it shows.
  i1 = Add<toolkit::TImage>("i1");
  i1->SetAlign(toolkit::TAlign::kClient);
  i1->SetStretch(true);
  i1->SetVisible(false);
  toolkit::TBitmap gradient;
  gradient.LoadFromBytes(GradientBitmap());
  i1->Picture().Assign(std::move(gradient));

  i2 = Add<toolkit::TImage>("i2");
  i2->SetBounds(-1, 0, screenWidth - 2, screenHeight * 2 / 3);
  i2->SetCenter(true);
  i2->SetVisible(false);

  i4 = Add<toolkit::TImage>("i4");
  i4->SetBounds(13, 9, 265, 246);
  i4->SetStretch(true);
  i4->SetVisible(false);

  i3 = Add<toolkit::TImage>("i3");
  i3->SetBounds(10, 9, 116, 98);
  i3->SetStretch(true);

  // The three title lines share a bold serif font at 35, 21 and 21 pixels; their colours and
  // captions come later from the description.
  Lbl_1 = MakeTitleLabel(Add<toolkit::TLabel>("Lbl_1"), 134, 8, 630, 44, TitleFont(35));
  Lbl_2 = MakeTitleLabel(Add<toolkit::TLabel>("Lbl_2"), 135, 47, 636, 32, TitleFont(21));
  Lbl_3 = MakeTitleLabel(Add<toolkit::TLabel>("Lbl_3"), 135, 73, 634, 35, TitleFont(21));

  TFont infoFont;
  infoFont.name = "Arial";
  infoFont.height = 21;
  infoFont.bold = true;
  infoFont.color = toolkit::kColorSilver;
  // Lbl_4 starts at 283, right of i4 which ends at 278, and wraps inside its 324 by 247 box; it
  // stays hidden until ShowInformationFace.
  Lbl_4 = MakeTitleLabel(Add<toolkit::TLabel>("Lbl_4"), 283, 9, 324, 247, std::move(infoFont));
  Lbl_4->SetWordWrap(true);
  Lbl_4->SetVisible(false);

  OnCreate = [this](toolkit::TObject& sender) { FormCreate(sender); };
  OnActivate = [this](toolkit::TObject& sender) { FormActivate(sender); };
  OnPaint = [this](toolkit::TObject& sender) { FormPaint(sender); };
}

bool Tmain::StretchBackdrop() const {
  // The key is read afresh at each call with a default of false, so a description without it tiles
  // the backdrop; StartReader is set only once FormCreate has loaded the description.
  return state_.StartReader->ReadBool("main", "stretch", false);
}

void Tmain::FormCreate(toolkit::TObject&) {
  state_.GroupItemsCreated = false;
  state_.SourceFolder = core::SourceFolderOf(context_.machine.ProgramPath());

  core::SetupReadResult read = core::ReadSetupDescription(context_.files, state_.SourceFolder);
  // Any outcome but kLoaded ends start-up: a missing file gets its own message and every other
  // failure the version-conflict one; startupFailed_ is set and DescriptionLoaded stays false.
  if (read.outcome != core::SetupReadOutcome::kLoaded) {
    startupFailed_ = true;
    const char* message = read.outcome == core::SetupReadOutcome::kFileMissing
                              ? core::kSetupMissingMessage
                              : core::kVersionConflictMessage;
    toolkit::Application().MessageBox(message, "Error", toolkit::MessageButtons::kOk,
                                      toolkit::MessageIcon::kError);
    toolkit::Application().Terminate();
    return;
  }
  state_.Description = std::move(read.description);
  state_.TargetFolder = std::move(read.targetFolder);
  state_.ProgramGroup = std::move(read.programGroup);
  state_.StartReader = std::move(read.reader);

  SetUpFromDescription();

  SetWidth(toolkit::Screen().Width() - 1);
  SetHeight(toolkit::Screen().Height() - 1);
  SetWindowState(toolkit::TWindowState::kMaximized);
  state_.DescriptionLoaded = true;
}

void Tmain::SetUpFromDescription() {
  const core::SetupDescription& description = state_.Description;
  platform::FileSystem& files = context_.files;

  toolkit::TLabel* titles[] = {Lbl_1, Lbl_2, Lbl_3};
  for (int line = 0; line < 3; ++line) {
    // Always set: a missing colour key makes its line black.
    TFont font = titles[line]->Font();
    font.color = description.TitleColors[line];
    titles[line]->SetFont(std::move(font));
  }

  const bool backPictureExists = files.FileExists(description.BackPicture);
  // With stretch on, i1 shows only when the backdrop file exists. With stretch off, i1 shows only
  // when the file is missing, so the gradient stands in for the tiles, and stays hidden when it
  // exists so that FormPaint's tiles are seen.
  i1->SetVisible(StretchBackdrop() ? backPictureExists : !backPictureExists);

  if (!files.FileExists(description.LogoPicture)) {
    // Without a logo file all three titles move from 134 and 135 to 13, into the logo's place.
    for (toolkit::TLabel* title : titles) title->SetLeft(kTitleLeftWithoutLogo);
  }

  for (int line = 0; line < 3; ++line) titles[line]->SetCaption(description.TitleLines[line]);
  Lbl_4->SetCaption(description.InfoText);
}

void Tmain::FormActivate(toolkit::TObject&) {
  // Only the first activation shows the wizard; later ones (the window
  // restored from minimised, or active again once a dialog above it has
  // gone) leave the running wizard and the window's state alone.
  if (wizardShown_) return;
  wizardShown_ = true;

  const int screenWidth = toolkit::Screen().Width();
  const int screenHeight = toolkit::Screen().Height();
  SetBounds(0, 0, screenWidth - 1, screenHeight - 1);
  const bool show = state_.StartReader->ReadBool("main", "show", true);
  SetWindowState(show ? toolkit::TWindowState::kMaximized : toolkit::TWindowState::kMinimized);
  i2->SetWidth(screenWidth - 2);
  i2->SetHeight(TwoThirdsRounded(screenHeight));
  // Without a backdrop picture the stretched image shows the gradient.
  if (StretchBackdrop()) i1->Show();
  // Lets the resized backdrop paint before ShowModal, which runs its own loop and returns only
  // when the wizard window closes.
  toolkit::Application().ProcessMessages();
  windows_.leader->ShowModal();
}

void Tmain::FormPaint(toolkit::TObject&) {
  toolkit::Application().ProcessMessages();
  if (StretchBackdrop()) return;
  const std::string& path = state_.Description.BackPicture;
  if (!context_.files.FileExists(path)) return;
  toolkit::TBitmap tile;
  try {
    tile.LoadFromFile(path);
  } catch (const platform::Exception&) {
    // A backdrop that is not a readable bitmap shows the window colour;
    // reporting it would put up a message box at every repaint.
    return;
  }
  // Tiles under 2 pixels in either direction are skipped, which keeps the number of draws bounded;
  // a 1-pixel-wide tile would need 1920 draws per row on a 1920-pixel screen.
  if (tile.Height() < 2 || tile.Width() < 2) return;
  const int screenWidth = toolkit::Screen().Width();
  const int screenHeight = toolkit::Screen().Height();
  toolkit::TCanvas& canvas = Canvas();
  // Tiles start at the top left and repeat until they pass the screen edge: a 100 by 80 tile on
  // 1024 by 768 gives 11 columns and 10 rows, the last ones clipped.
  for (int y = 0; y < screenHeight; y += tile.Height()) {
    for (int x = 0; x < screenWidth; x += tile.Width()) canvas.Draw(x, y, tile);
  }
}

void Tmain::ShowInformationFace() {
  const bool hasText = Lbl_4->Caption() != "_";
  const bool hasPicture = !i2->Picture().Empty() || !i4->Picture().Empty();
  if (!hasPicture && !hasText) return;
  i3->Hide();
  Lbl_1->Hide();
  Lbl_2->Hide();
  Lbl_3->Hide();
  // With both, the picture shows in i4 beside the text; with a picture only, it shows centred in
  // i2; with text only, just Lbl_4 shows.
  if (hasPicture) (hasText ? i4 : i2)->Show();
  Lbl_4->SetVisible(hasText);
}

}  // namespace vk::app
