// Descriptions a distributor should not write, and what the wizard makes of
// them: no type offered, components without names, sizes past 32 bits, a
// target folder as long as a value can be, texts with Windows-1252 accents.
// The wizard goes on as the description says and hands over something sound.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "tests/wizard/wizard_run.h"

namespace vk::wizard::testing {
namespace {

using ::testing::ElementsAre;
using toolkit::ModalResult;
using toolkit::TApplication;

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

TEST_F(WizardRun, NoTypeOfferedTakesTheHiddenStandardTypeWithNothingChosen) {
  Describe("[software]\r\nOpt1_name=Program\r\nOpt1_standard=1\r\nOpt1_space=5000\r\n");
  Next();
  Next();
  Note();
  Next();
  RunScript();
  // The standard flags were not read: nothing is chosen, nothing needed.
  EXPECT_THAT(notes, ElementsAre("6 Ebn_start l35 back"));
  EXPECT_EQ(state.Choices.ComponentChosen, ComponentFlags{});
  EXPECT_TRUE(state.Choices.TakeStandard);
  EXPECT_EQ(state.Choices.ProgressTotal, 1);
}

TEST_F(WizardRun, SevenNamelessComponentsShowTheFirstTwoBoxesAndCountAll) {
  std::string software = "[software]\r\no_custom=1\r\nOpt1_locked=0\r\n";
  for (int k = 1; k <= 7; ++k) {
    software +=
        "Opt" + std::to_string(k) + "_custom=1\r\nOpt" + std::to_string(k) + "_space=1024\r\n";
  }
  Describe(software);
  Next();
  Next();
  Pick("cf_custom");
  Next();
  User().Do("look at the boxes", [this](TApplication&) {
    const Tleader& leader = Leader();
    for (int k = 0; k < 7; ++k) {
      EXPECT_EQ(leader.Opt[k]->Visible(), k < 2) << "box " << k + 1;
      EXPECT_EQ(leader.Opt[k]->Caption(), "");
      EXPECT_TRUE(leader.Opt[k]->Checked());
    }
    EXPECT_EQ(leader.Lbl_needz->Caption(), "7") << "hidden boxes count";
  });
  Next();
  Next();  // the hand-over
  RunScript();
  EXPECT_EQ(state.Choices.ComponentChosen,
            (ComponentFlags{true, true, true, true, true, true, true}));
  EXPECT_EQ(state.Choices.ProgressTotal, 7 * 1024 + 1);
}

// Two components of 2^31 - 1 bytes: their sums stay at the largest size
// instead of wrapping to a negative need that any drive would satisfy.
constexpr const char* kTwoHugeComponents =
    "[software]\r\no_standard=1\r\no_custom=1\r\nOpt1_name=A\r\nOpt1_standard=1\r\n"
    "Opt1_custom=1\r\nOpt1_space=2147483647\r\nOpt1_prgitem=1\r\nOpt2_name=B\r\nOpt2_standard=1\r\n"
    "Opt2_custom=1\r\nOpt2_space=2147483647\r\n";

TEST_F(WizardRun, SizesPastThirtyTwoBitsNeedTheLargestSize) {
  Describe(kTwoHugeComponents);
  // Enough for the minimal type (none), short of the sum.
  files.SetFreeSpace('C', {3000000000, 3000000000, 2000000000, 3000000000});
  Next();
  Next();
  User().Do("look at the figures",
            [this](TApplication&) { EXPECT_EQ(Leader().Lbl_need2z->Caption(), "2097152"); });
  Next();  // the standard type against 2,000,000,000 free bytes: a warning
  Answer(ModalResult::kOk, "l13");
  Note();
  Next();  // now 3,000,000,000 free: enough
  Note();
  Next();
  Next();  // the hand-over
  RunScript();
  EXPECT_THAT(notes, ElementsAre("3 Ebn_configuration l32 back", "5 Ebn_prggroup l34 back"));
  EXPECT_EQ(state.Choices.ProgressTotal, kLargest);
}

TEST_F(WizardRun, AFolderOf1023CharactersIsHandedOverWhole) {
  std::string folder = "C:\\";
  while (folder.size() < 1023) folder += folder.size() % 50 == 0 ? '\\' : 'f';
  Describe("[directories]\r\nd0=" + folder + "\r\n[software]\r\no_standard=1\r\n");
  Next();
  Next();  // no program items: on to the start page
  Next();  // the hand-over
  User().Do("end the run", [](TApplication& application) { application.Terminate(); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(state.TargetFolder, folder);
  EXPECT_EQ(state.TargetFolder.size(), 1023u);
}

TEST_F(WizardRun, Windows1252TextsPassUnchanged) {
  // A component "Größe" and a group "Büro & Café".
  Describe(
      "[software]\r\no_standard=1\r\nOpt1_name=Gr\xF6\xDF"
      "e\r\nOpt1_standard=1\r\n"
      "Opt1_prgitem=1\r\nprggrp=B\xFCro & Caf\xE9\r\n");
  User().Do("look at the box", [this](TApplication&) {
    EXPECT_EQ(Leader().Opt[0]->Caption(),
              "Gr\xF6\xDF"
              "e");
  });
  Next();
  Next();
  Next();
  Next();  // the hand-over
  RunScript();
  EXPECT_EQ(state.ProgramGroup, "B\xFCro_&_Caf\xE9");
  EXPECT_EQ(backend.MessageBoxes().size(), 0u);
}

}  // namespace
}  // namespace vk::wizard::testing
