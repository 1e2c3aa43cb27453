// Space on the pages: the kilobyte figures of need and free space on the
// configuration and components pages, and every warning about too little
// space with its answers (OK, Cancel with the abort declined, Cancel with
// the program ended), the drive's free space set by the test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/wizard/wizard_run.h"

namespace vk::wizard::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using toolkit::ModalResult;

// Three types. Standard: components 1 and 2 (1,050,112 bytes, 1025.5 kB).
// Minimal: component 1 (1,048,576 bytes, 1024 kB). Custom presets: 1, 2 and
// the hidden, nameless 3 (1,052,672 bytes, 1028 kB). [compression] size 512
// counts in the boxes' need only, since the mode is 0.
constexpr const char* kThreeTypes =
    "[software]\r\no_standard=1\r\no_min=1\r\no_custom=1\r\n"
    "Opt1_name=Program\r\nOpt1_standard=1\r\nOpt1_min=1\r\nOpt1_custom=1\r\nOpt1_space=1048576\r\n"
    "Opt1_prgitem=1\r\n"
    "Opt2_name=Examples\r\nOpt2_standard=1\r\nOpt2_custom=1\r\nOpt2_space=1536\r\n"
    "Opt3_custom=1\r\nOpt3_space=2560\r\n"
    "[compression]\r\nmode=0\r\nsize=512\r\n";

class SpaceFigures : public WizardRun {
 protected:
  // The four figures: need and free on the configuration page, need and
  // free on the components page.
  void NoteFigures() {
    User().Do("note the figures", [this](toolkit::TApplication&) {
      const Tleader& leader = Leader();
      figures.push_back(leader.Lbl_need2z->Caption() + " " + leader.Lbl_free2z->Caption() + " " +
                        leader.Lbl_needz->Caption() + " " + leader.Lbl_freez->Caption());
    });
  }
  std::vector<std::string> figures;
};

TEST_F(SpaceFigures, FollowTheTypeAndTheBoxesInKilobytesHalvesToEven) {
  Describe(kThreeTypes);
  files.SetFreeSpace('C', {5000000000});
  NoteFigures();  // the custom presets ticked the boxes at creation
  Next();
  Next();
  NoteFigures();  // entering the configuration page: the standard total
  Pick("cf_min");
  NoteFigures();
  Pick("cf_custom");
  NoteFigures();
  Next();
  Click("Opt_2");
  NoteFigures();   // the boxes: size + Program + the hidden third
  Click("Opt_1");  // locked, stays ticked
  NoteFigures();
  RunScript();
  EXPECT_THAT(figures, ElementsAre("1028 --- 1028 ---",          // 1028.5 to the even 1028
                                   "1026 4882812 1026 4882812",  // 1025.5 and 4882812.5
                                   "1024 4882812 1026 4882812", "1028 4882812 1028 4882812",
                                   "1027 4882812 1027 4882812", "1027 4882812 1027 4882812"));
}

// A failed query (-1) is less than any total, even 0.
TEST_F(SpaceFigures, AFailedQueryShowsNoFreeSpaceAndWarns) {
  Describe("[software]\r\no_standard=1\r\no_custom=1\r\n");
  files.SetFreeSpace('C', {-1, 2000, -1});
  Next();
  Next();
  Answer(ModalResult::kOk, "l13");  // the minimal check, then enough
  NoteFigures();
  Next();
  Answer(ModalResult::kOk, "l13");  // the standard type
  Note();
  RunScript();
  EXPECT_THAT(figures, ElementsAre("0 0 0 0"));
  EXPECT_THAT(notes, ElementsAre("3 Ebn_configuration l32 back"));
}

// The warning's answers.
enum class Reply { kOk, kCancelDeclined, kCancelEnded };

struct WarningCase {
  const char* name;
  std::vector<std::int64_t> free;  // the free bytes of C:, query by query
  std::vector<Reply> replies;      // one a warning
  const char* where;               // after the click; empty when the program ended
};

class SpaceWarning : public WizardRun, public ::testing::WithParamInterface<WarningCase> {
 protected:
  void Reply(enum Reply reply) {
    switch (reply) {
      case Reply::kOk:
        Answer(ModalResult::kOk, "l13");
        break;
      case Reply::kCancelDeclined:
        Answer(ModalResult::kCancel, "l13");
        DeclineAbort();
        break;
      case Reply::kCancelEnded:
        Answer(ModalResult::kCancel, "l13");
        ConfirmAbort();
        break;
    }
  }
  // Plays the replies and notes where the wizard stands; with a program
  // that ended, checks that it ended normally.
  void Finish(const WarningCase& c) {
    for (enum Reply reply : c.replies) Reply(reply);
    if (*c.where) {
      Note();
      RunScript();
      EXPECT_THAT(notes, ElementsAre(c.where));
    } else {
      EXPECT_EQ(Run(), 0);
      EXPECT_TRUE(notes.empty());
    }
    ASSERT_EQ(backend.MessageBoxes().size(), c.replies.size());
    for (const auto& box : backend.MessageBoxes()) {
      EXPECT_EQ(box.buttons, toolkit::MessageButtons::kOkCancel);
      EXPECT_EQ(box.icon, toolkit::MessageIcon::kExclamation);
    }
  }
  std::string Caption(std::size_t box) const { return backend.MessageBoxes().at(box).caption; }
};

// Next on the folder page against the minimal total (1,048,576 bytes).
class MinimalSpaceWarning : public SpaceWarning {};

TEST_P(MinimalSpaceWarning, AsksAgainAfterEveryAnswer) {
  const WarningCase& c = GetParam();
  Describe(kThreeTypes);
  files.SetFreeSpace('C', c.free);
  Next();
  Next();
  Finish(c);
  EXPECT_EQ(Caption(0), "C: l16");
}

INSTANTIATE_TEST_SUITE_P(
    , MinimalSpaceWarning,
    ::testing::Values(
        // OK leaves Back enabled; a Cancel whose abort was declined disables it
        // while the space is still short.
        WarningCase{"OkStillShort", {1000}, {Reply::kOk}, "2 Ebn_folder l31 back"},
        WarningCase{"OkThenEnough", {1000, 2000000}, {Reply::kOk}, "3 Ebn_configuration l32 back"},
        WarningCase{
            "CancelDeclinedStillShort", {1000}, {Reply::kCancelDeclined}, "2 Ebn_folder l31"},
        WarningCase{"CancelDeclinedThenEnough",
                    {1000, 2000000},
                    {Reply::kCancelDeclined},
                    "3 Ebn_configuration l32 back"},
        WarningCase{"CancelEnded", {1000}, {Reply::kCancelEnded}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Next on the configuration page with the standard type (1,050,112 bytes):
// whatever the answer, the wizard stays on the page.
class StandardSpaceWarning : public SpaceWarning {};

TEST_P(StandardSpaceWarning, KeepsTheWizardOnTheConfigurationPage) {
  const WarningCase& c = GetParam();
  Describe(kThreeTypes);
  files.SetFreeSpace('C', c.free);
  Next();
  Next();
  Next();
  Finish(c);
  EXPECT_EQ(Caption(0), "C: l16");
}

INSTANTIATE_TEST_SUITE_P(
    , StandardSpaceWarning,
    ::testing::Values(WarningCase{"Ok", {1049000}, {Reply::kOk}, "3 Ebn_configuration l32 back"},
                      WarningCase{"OkEvenWithEnoughAfter",
                                  {1049000, 1049000, 1049000, 9000000},
                                  {Reply::kOk},
                                  "3 Ebn_configuration l32 back"},
                      WarningCase{"CancelDeclined",
                                  {1049000},
                                  {Reply::kCancelDeclined},
                                  "3 Ebn_configuration l32 back"},
                      WarningCase{"CancelEnded", {1049000}, {Reply::kCancelEnded}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The final check once the components are settled: custom with all three
// boxes, 1,053,184 bytes with [compression] size. It repeats until the
// space suffices or the program ends, and has no way back.
class FinalSpaceWarning : public SpaceWarning {};

TEST_P(FinalSpaceWarning, RepeatsUntilThereIsSpace) {
  const WarningCase& c = GetParam();
  Describe(kThreeTypes);
  // Enough for the folder page's check and its figures.
  std::vector<std::int64_t> free = {2000000, 2000000};
  free.insert(free.end(), c.free.begin(), c.free.end());
  files.SetFreeSpace('C', free);
  Next();
  Next();
  Pick("cf_custom");
  Next();
  Next();
  Finish(c);
  for (std::size_t box = 0; box < c.replies.size(); ++box) {
    EXPECT_EQ(Caption(box), "C:l16") << "the drive directly followed by the text";
  }
}

INSTANTIATE_TEST_SUITE_P(, FinalSpaceWarning,
                         ::testing::Values(WarningCase{"OkThenCancelDeclinedThenEnough",
                                                       {1053183, 1053183, 1053184},
                                                       {Reply::kOk, Reply::kCancelDeclined},
                                                       "5 Ebn_prggroup l34 back"},
                                           WarningCase{
                                               "CancelEnded", {1000}, {Reply::kCancelEnded}, ""},
                                           WarningCase{"AFailedQueryWarnsToo",
                                                       {-1, 5000000},
                                                       {Reply::kOk},
                                                       "5 Ebn_prggroup l34 back"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardRun, AsksTheFreeSpaceOfTheTargetDrive) {
  Describe(kThreeTypes);
  files.SetFreeSpace('C', {0});
  files.SetFreeSpace('D', {2000000});
  Next();
  Type("Edt_verz", "d:\\Viewer");
  Next();
  Note();
  RunScript();
  EXPECT_THAT(notes, ElementsAre("3 Ebn_configuration l32 back"));
  EXPECT_TRUE(backend.MessageBoxes().empty());
  EXPECT_EQ(state.Choices.TargetDrive, "D:");
  EXPECT_EQ(state.Choices.TargetDriveNumber, 4);
  EXPECT_THAT(files.freeSpaceQueries, ElementsAre("D:\\", "D:\\"));
}

}  // namespace
}  // namespace vk::wizard::testing
