// The four pictures the wizard prepares while it is created: where each
// goes, the loading window's bar with stored and compressed pictures, the
// temporary file of compressed mode, the narrowed window without a wizard
// picture, and pictures that are no bitmaps or damaged archives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/main_form.h"
#include "app/trailer_form.h"
#include "compress/archive_writer.h"
#include "platform/files/stream.h"
#include "tests/support/temporary_folder.h"
#include "tests/wizard/wizard_run.h"
#include "wizard/loading_progress.h"

namespace vk::wizard::testing {
namespace {

using ::testing::ElementsAre;
using toolkit::ModalResult;

// LoadingBarPosition maps a phase's percent onto that picture's span of the bar and rounds halves
// to even. The spans are: wizard picture 0 to 15, information 15 to 35, logo 35 to 65, backdrop 65
// to 90. For the logo at 5 %, 35 + 0.05 × 30 = 36.5, rounded to 36; the backdrop at 2 % gives 65 +
// 0.5 = 65.5, rounded to 66.
TEST(LoadingBarPosition, FillsEachPicturesSpanHalvesToEven) {
  struct Case {
    int phase;
    std::int32_t percent;
    int expected;
  };
  const Case cases[] = {
      {kWizardPicturePhase, 0, 0},
      {kWizardPicturePhase, 10, 2},  // 1.5
      {kWizardPicturePhase, 30, 4},  // 4.5 to the even 4
      {kWizardPicturePhase, 50, 8},  // 7.5 to the even 8
      {kWizardPicturePhase, 100, 15},
      {kInformationPicturePhase, 0, 15},
      {kInformationPicturePhase, 50, 25},
      {kInformationPicturePhase, 100, 35},
      {kLogoPicturePhase, 5, 36},  // 36.5 to the even 36
      {kLogoPicturePhase, 100, 65},
      {kBackdropPicturePhase, 2, 66},  // 65.5
      {kBackdropPicturePhase, 100, 90},
      {0, 50, 42},  // any other phase keeps the bar
      {5, 50, 42},
  };
  // The third argument is the bar's current position, returned unchanged for any phase outside the
  // four.
  for (const Case& c : cases) {
    EXPECT_EQ(LoadingBarPosition(c.phase, c.percent, 42), c.expected)
        << "phase " << c.phase << ", " << c.percent << "%";
  }
  // PictureMilestone gives the end of each span, which is also where the next span starts.
  EXPECT_THAT((std::vector<int>{
                  PictureMilestone(kWizardPicturePhase), PictureMilestone(kInformationPicturePhase),
                  PictureMilestone(kLogoPicturePhase), PictureMilestone(kBackdropPicturePhase)}),
              ElementsAre(15, 35, 65, 90));
}

// A 24-bit bitmap of noise, which compresses poorly: its archive is read
// in several blocks, each reporting progress.
std::string NoiseBitmap(int width, int height) {
  // Starts from a solid bitmap and overwrites every byte after its 54-byte header with the top
  // byte of a linear congruential step. The fixed seed makes the noise the same on every run.
  std::string bitmap = vk::testing::SolidBitmap(width, height, 0);
  std::uint32_t seed = 12345;
  for (std::size_t at = 54; at < bitmap.size(); ++at) {
    seed = seed * 1103515245u + 12345u;
    bitmap[at] = static_cast<char>(seed >> 24);
  }
  return bitmap;
}

// An archive of one entry, as the media builder makes compressed pictures.
std::string PictureArchive(const std::string& entry, const std::string& bitmap) {
  // Writes the bitmap as one LZH entry into a memory stream; Finish completes the archive before
  // its bytes are copied out as a string.
  platform::TMemoryStream stream;
  compress::ArchiveWriter writer(stream, "LZH");
  writer.AddEntry(entry,
                  std::span(reinterpret_cast<const std::uint8_t*>(bitmap.data()), bitmap.size()),
                  {.method = compress::MethodKind::mkLZH});
  writer.Finish();
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Stored mode: the wizard picture under [leader]; the information, logo and backdrop pictures
// under [main].
constexpr const char* kFourPictures =
    "[leader]\r\nimage=wiz.bmp\r\n[main]\r\ninfo=info.bmp\r\nlogo=logo.bmp\r\nback=back.bmp\r\n";
// The same pictures as archives with mode 1, the backdrop in a subfolder of the medium.
constexpr const char* kFourCompressedPictures =
    "[leader]\r\nimage=wiz.bm_\r\n[main]\r\ninfo=info.bm_\r\nlogo=logo.bm_\r\nback=pics\\back.bm_"
    "\r\n"
    "[compression]\r\nmode=1\r\n";

class Pictures : public WizardRun {
 protected:
  // Pictures of distinct sizes, so each shows where it went.
  void WriteStoredPictures() {
    WriteMediumFile("wiz.bmp", vk::testing::SolidBitmap(12, 26, 0x0000FF));
    WriteMediumFile("info.bmp", vk::testing::SolidBitmap(20, 10, 0x00FF00));
    WriteMediumFile("logo.bmp", vk::testing::SolidBitmap(11, 9, 0xFF0000));
    WriteMediumFile("back.bmp", vk::testing::SolidBitmap(64, 48, 0x808000));
  }
  void WriteCompressedPictures() {
    // Three pictures are noise so their archives span several blocks. The backdrop stays solid so
    // its expanded bytes can be compared with SolidBitmap.
    WriteMediumFile("wiz.bm_", PictureArchive("wiz.bmp", NoiseBitmap(120, 260)));
    WriteMediumFile("info.bm_", PictureArchive("info.bmp", NoiseBitmap(200, 100)));
    WriteMediumFile("logo.bm_", PictureArchive("logo.bmp", NoiseBitmap(110, 90)));
    WriteMediumFile("pics/back.bm_",
                    PictureArchive("back.bmp", vk::testing::SolidBitmap(64, 48, 0x808000)));
  }
  static std::string SizeOf(const toolkit::TImage* image) {
    return std::to_string(image->Picture().Width()) + "x" +
           std::to_string(image->Picture().Height());
  }
  // Where compressed mode expands the backdrop; the test reads it back after the run.
  std::filesystem::path TemporaryPicture() const { return test.DriveC() / "temp" / "vmk.bmp"; }
};

// In stored mode the bar shows 7 first, then each milestone and 100, and the cursor turns to an
// hourglass and back once. Without information text the information picture goes to i2 and i4
// stays empty. With a wizard picture the client width stays 461.
TEST_F(Pictures, StoredPicturesGoToTheirPlacesAndTheBarJumpsThroughItsMilestones) {
  Describe(kFourPictures);
  WriteStoredPictures();
  RunAndLook([this] {
    EXPECT_EQ(SizeOf(Leader().Img_Setup), "12x26");
    EXPECT_EQ(SizeOf(windows.main->i2), "20x10") << "no information text: the wide picture";
    EXPECT_TRUE(windows.main->i4->Picture().Empty());
    EXPECT_EQ(SizeOf(windows.main->i3), "11x9");
    EXPECT_EQ(SizeOf(windows.main->i1), "64x48");
    EXPECT_EQ(Leader().ClientWidth(), 461) << "with a wizard picture, not narrowed";
    EXPECT_FALSE(windows.trailer->Visible());
    EXPECT_EQ(toolkit::Screen().Cursor(), toolkit::TCursor::kDefault);
  });
  EXPECT_THAT(backend.LoadingBarPositions(), ElementsAre(7, 15, 35, 65, 90, 100));
  EXPECT_THAT(backend.CursorChanges(),
              ElementsAre(toolkit::TCursor::kHourGlass, toolkit::TCursor::kDefault));
  EXPECT_TRUE(std::filesystem::is_directory(test.DriveC() / "temp")) << "C:\\temp is made";
}

// With information text the picture moves to i4 beside it, and i2 stays empty.
TEST_F(Pictures, TheInformationPictureGoesBesideTheText) {
  Describe(std::string(kFourPictures) + "text=Thank you for choosing us\r\n");
  WriteStoredPictures();
  RunAndLook([this] {
    EXPECT_EQ(SizeOf(windows.main->i4), "20x10");
    EXPECT_TRUE(windows.main->i2->Picture().Empty());
  });
}

TEST_F(Pictures, CompressedPicturesAreExpandedWhileTheBarRisesThroughTheirSpans) {
  Describe(kFourCompressedPictures);
  WriteCompressedPictures();
  RunAndLook([this] {
    EXPECT_EQ(SizeOf(Leader().Img_Setup), "120x260");
    EXPECT_EQ(SizeOf(windows.main->i2), "200x100");
    EXPECT_EQ(SizeOf(windows.main->i3), "110x90");
    EXPECT_EQ(SizeOf(windows.main->i1), "64x48");
    // The backdrop's expanded picture stays for its tiles.
    EXPECT_EQ(state.Description.BackPicture, "C:\\temp\\vmk.bmp");
    EXPECT_EQ(vk::testing::ReadFile(TemporaryPicture()),
              vk::testing::SolidBitmap(64, 48, 0x808000));
    // PicturePhase is left at the last phase run.
    EXPECT_EQ(state.Choices.PicturePhase, kBackdropPicturePhase);
  });
  // The compressed bar only rises and never shows the stored mode's 7. It reaches each milestone
  // exactly once, with the expander's positions in between.
  const std::vector<int>& bar = backend.LoadingBarPositions();
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << ::testing::PrintToString(bar);
  EXPECT_EQ(std::count(bar.begin(), bar.end(), 7), 0) << "no 7 in compressed mode";
  // The milestones, and the expander's progress within the spans before
  // them: each span ends with its milestone.
  for (int milestone : {15, 35, 65, 90, 100}) {
    EXPECT_EQ(std::count(bar.begin(), bar.end(), milestone), 1) << milestone;
  }
  EXPECT_GT(bar.size(), 5u) << "positions within the spans: " << ::testing::PrintToString(bar);
}

// A missing wizard picture narrows the window to a client width of 311 and moves the buttons, the
// pages and the bevel left.
TEST_F(Pictures, WithoutAWizardPictureTheWindowIsNarrowed) {
  Describe("[leader]\r\nimage=missing.bmp\r\n");
  RunAndLook([this] {
    const Tleader& leader = Leader();
    EXPECT_EQ(leader.ClientWidth(), 311);
    EXPECT_EQ(leader.Btn_back->Left(), 20);
    EXPECT_EQ(leader.Btn_weiter->Left(), 96);
    EXPECT_EQ(leader.Btn_exit->Left(), 220);
    for (const toolkit::TPanel* page :
         {leader.Ebn_welcome, leader.Ebn_folder, leader.Ebn_configuration, leader.Ebn_components,
          leader.Ebn_prggroup, leader.Ebn_start}) {
      EXPECT_EQ(page->Left(), 4) << page->Name();
    }
    EXPECT_EQ(leader.strich->Left(), 20) << "the bevel moves by 117 pixels only";
  });
}

// An archive whose entry has another name loads nothing and shows no box, and the window narrows
// as for a missing picture.
TEST_F(Pictures, AnArchiveWithoutThePicturesEntryLoadsNothing) {
  Describe("[leader]\r\nimage=wiz.bm_\r\n[compression]\r\nmode=1\r\n");
  WriteMediumFile("wiz.bm_", PictureArchive("other.bmp", vk::testing::SolidBitmap(8, 8, 0)));
  RunAndLook([this] {
    EXPECT_TRUE(Leader().Img_Setup->Picture().Empty());
    EXPECT_EQ(Leader().ClientWidth(), 311);
  });
  EXPECT_TRUE(backend.MessageBoxes().empty());
}

// The description lists the pictures, file is the one overwritten with bytes, and message is the
// text of the single error box.
struct BadPictureCase {
  const char* name;
  const char* description;
  const char* file;
  std::string bytes;
  const char* message;
  int barFrom, barBelow;  // where the bar stays: within its span
};

class BadPicture : public Pictures, public ::testing::WithParamInterface<BadPictureCase> {};

// The picture's failure is shown once; the rest of the creation is skipped
// (later pictures, the bar's milestones, hiding the loading window), and the
// wizard is shown and works all the same.
TEST_P(BadPicture, IsReportedAndTheWizardStillWorks) {
  const BadPictureCase& c = GetParam();
  Describe(c.description);
  WriteStoredPictures();
  // The bad file is written after the good ones, so it replaces the picture of the same name.
  WriteMediumFile(c.file, c.bytes);
  Answer(ModalResult::kOk, c.message);
  User().Do("look at the windows", [this, &c](toolkit::TApplication&) {
    EXPECT_TRUE(windows.trailer->Visible()) << "the loading window stays";
    EXPECT_GE(windows.trailer->pr_load->Position(), c.barFrom);
    EXPECT_LT(windows.trailer->pr_load->Position(), c.barBelow);
    EXPECT_EQ(windows.main->i1->Picture().Height(), 768)
        << "still the built-in gradient: the backdrop picture comes last";
    EXPECT_EQ(toolkit::Screen().Cursor(), toolkit::TCursor::kDefault);
  });
  // Next still moves from the welcome page to the folder page.
  Next();
  Note();
  RunScript();
  EXPECT_THAT(notes, ElementsAre("2 Ebn_folder l31"));
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].icon, toolkit::MessageIcon::kError);
}

// A stored logo that is no bitmap, or a logo file that is no archive, stops the bar at the
// information milestone 35. An unknown .gif information picture stops it at the wizard milestone
// 15. A truncated archive, cut to its first 60 bytes, may have reported some progress, so the bar
// lies anywhere from 35 to below 65.
INSTANTIATE_TEST_SUITE_P(
    , BadPicture,
    ::testing::Values(
        BadPictureCase{"StoredLogoNotABitmap", kFourPictures, "logo.bmp",
                       "BM but not really a bitmap", "", 35, 36},
        BadPictureCase{"StoredPictureOfAnUnknownKind",
                       "[leader]\r\nimage=wiz.bmp\r\n[main]\r\ninfo=info.gif\r\nback=back.bmp\r\n",
                       "info.gif", "GIF89a", "Unknown picture file extension (.gif)", 15, 16},
        BadPictureCase{"CompressedLogoNoArchive",
                       "[main]\r\nlogo=logo.bm_\r\nback=back.bm_\r\n[compression]\r\nmode=1\r\n",
                       "logo.bm_", "BM this is a bitmap, not an archive",
                       "Can't recognize compressed file header", 35, 36},
        BadPictureCase{
            "CompressedLogoTruncated",
            "[main]\r\nlogo=logo.bm_\r\nback=back.bm_\r\n[compression]\r\nmode=1\r\n", "logo.bm_",
            PictureArchive("logo.bmp", vk::testing::SolidBitmap(40, 40, 0)).substr(0, 60), "", 35,
            65}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::wizard::testing
