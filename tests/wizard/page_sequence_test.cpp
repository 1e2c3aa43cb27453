// The page sequence of Next and Back for each kind of offer, with the
// caption each page takes and whether Back is enabled, as notes taken after
// every step of the user.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/wizard/wizard_run.h"

namespace vk::wizard::testing {
namespace {

using ::testing::ElementsAreArray;

// Component 1 brings program items in every description below unless the
// description says otherwise.
constexpr const char* kStandardOnly =
    "[software]\r\no_standard=1\r\nOpt1_name=Program\r\nOpt1_standard=1\r\nOpt1_prgitem=1\r\n";
constexpr const char* kStandardOnlyWithoutItems =
    "[software]\r\no_standard=1\r\nOpt1_name=Program\r\nOpt1_standard=1\r\n";
constexpr const char* kMediumOnly = "[software]\r\no_cd=1\r\nOpt1_name=Program\r\n";
constexpr const char* kStandardAndCustom =
    "[software]\r\no_standard=1\r\no_custom=1\r\nOpt1_name=Program\r\nOpt1_standard=1\r\n"
    "Opt1_custom=1\r\nOpt2_name=Examples\r\nOpt2_custom=1\r\nOpt2_prgitem=1\r\n";
constexpr const char* kAllFour =
    "[software]\r\no_standard=1\r\no_min=1\r\no_cd=1\r\no_custom=1\r\nOpt1_name=Program\r\n"
    "Opt1_standard=1\r\nOpt1_custom=1\r\nOpt1_prgitem=1\r\n";

// One step of the user and where the wizard stands after it.
struct Move {
  const char* action;  // "Next", "Back" or a control to pick or click
  const char* where;
};

struct SequenceCase {
  const char* name;
  const char* description;
  std::vector<Move> moves;
};

class PageSequence : public WizardRun, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(PageSequence, FollowsNextAndBack) {
  const SequenceCase& c = GetParam();
  Describe(c.description);
  Note();
  std::vector<std::string> expected = {"1 Ebn_welcome l30"};
  for (const Move& move : c.moves) {
    const std::string action = move.action;
    if (action == "Next") {
      Next();
    } else if (action == "Back") {
      Back();
    } else if (action.starts_with("cf_")) {
      Pick(action);
    } else {
      Click(action);
    }
    Note();
    expected.push_back(move.where);
  }
  RunScript();
  EXPECT_THAT(notes, ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(, PageSequence,
                         ::testing::Values(
                             // Welcome, folder, then the program group: no type to choose.
                             SequenceCase{"StandardOnly",
                                          kStandardOnly,
                                          {{"Next", "2 Ebn_folder l31"},
                                           {"Next", "5 Ebn_prggroup l34 back"},
                                           {"Next", "6 Ebn_start l35 back"},
                                           {"Back", "5 Ebn_prggroup l34 back"},
                                           {"Back", "2 Ebn_folder l31"},
                                           {"Next", "5 Ebn_prggroup l34 back"}}},
                             // Without program items the group page is passed by, and Back on the
                             // start page returns to the folder page.
                             SequenceCase{"StandardOnlyWithoutProgramItems",
                                          kStandardOnlyWithoutItems,
                                          {{"Next", "2 Ebn_folder l31"},
                                           {"Next", "6 Ebn_start l35 back"},
                                           {"Back", "2 Ebn_folder l31"},
                                           {"Next", "6 Ebn_start l35 back"}}},
                             // Only the medium type: the configuration page is skipped and the
                             // program-group page always follows the folder page.
                             SequenceCase{"MediumOnly",
                                          kMediumOnly,
                                          {{"Next", "2 Ebn_folder l31"},
                                           {"Next", "5 Ebn_prggroup l34 back"},
                                           {"Next", "6 Ebn_start l35 back"},
                                           {"Back", "5 Ebn_prggroup l34 back"},
                                           {"Back", "2 Ebn_folder l31"}}},
                             SequenceCase{"StandardAndCustomTakingCustom",
                                          kStandardAndCustom,
                                          {{"Next", "2 Ebn_folder l31"},
                                           {"Next", "3 Ebn_configuration l32 back"},
                                           {"cf_custom", "3 Ebn_configuration l32 back"},
                                           {"Next", "4 Ebn_components l33 back"},
                                           {"Next", "5 Ebn_prggroup l34 back"},
                                           {"Back", "4 Ebn_components l33 back"},
                                           {"Back", "3 Ebn_configuration l32 back"},
                                           {"Back", "2 Ebn_folder l31"},
                                           {"Next", "3 Ebn_configuration l32 back"}}},
                             // The custom type without any component bringing items: Back on the
                             // start page shows the configuration page, not the components page.
                             SequenceCase{
                                 "CustomWithoutTheGroupPage",
                                 kStandardAndCustom,
                                 {{"Next", "2 Ebn_folder l31"},
                                  {"Next", "3 Ebn_configuration l32 back"},
                                  {"cf_custom", "3 Ebn_configuration l32 back"},
                                  {"Next", "4 Ebn_components l33 back"},
                                  {"Opt_2", "4 Ebn_components l33 back"},  // unticks Examples
                                  {"Next", "6 Ebn_start l35 back"},
                                  {"Back", "3 Ebn_configuration l32 back"}}},
                             SequenceCase{"StandardAndCustomTakingStandard",
                                          kStandardAndCustom,
                                          {{"Next", "2 Ebn_folder l31"},
                                           {"Next", "3 Ebn_configuration l32 back"},
                                           {"Next", "6 Ebn_start l35 back"},
                                           {"Back", "3 Ebn_configuration l32 back"}}},
                             // Every type offered: the second button runs from the medium, which
                             // always has the group page; Back from it returns to the types.
                             SequenceCase{"AllFourFromTheMedium",
                                          kAllFour,
                                          {{"Next", "2 Ebn_folder l31"},
                                           {"Next", "3 Ebn_configuration l32 back"},
                                           {"cf_min", "3 Ebn_configuration l32 back"},
                                           {"Next", "5 Ebn_prggroup l34 back"},
                                           {"Back", "3 Ebn_configuration l32 back"},
                                           {"cf_standard", "3 Ebn_configuration l32 back"},
                                           {"Next", "5 Ebn_prggroup l34 back"},
                                           {"Next", "6 Ebn_start l35 back"},
                                           {"Back", "5 Ebn_prggroup l34 back"},
                                           {"Back", "3 Ebn_configuration l32 back"},
                                           {"Back", "2 Ebn_folder l31"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardRun, ASkippedGroupPageLeavesNonameForTheRestOfTheRun) {
  Describe(kStandardAndCustom);
  Next();
  Next();
  Pick("cf_custom");
  Next();
  Click("Opt_2");
  Next();  // no component with items: the group page is passed by
  Back();
  Next();  // the custom presets bring Examples back, and its items
  Next();
  Note();
  User().Do("look",
            [this](toolkit::TApplication&) { EXPECT_EQ(Leader().Edt_prggroup->Text(), "noname"); });
  RunScript();
  EXPECT_THAT(notes, ElementsAreArray({"5 Ebn_prggroup l34 back"}));
}

TEST_F(WizardRun, BackToTheComponentsKeepsTheTicksAndTheTypeStepResetsThem) {
  Describe(std::string(kStandardAndCustom) + "Opt1_prgitem=1\r\n");
  Next();
  Next();
  Pick("cf_custom");
  Next();
  Click("Opt_2");
  Next();  // the program group, for the items of the program
  Back();
  User().Do("look", [this](toolkit::TApplication&) {
    EXPECT_FALSE(Leader().Opt[1]->Checked()) << "the user's tick kept";
  });
  Back();
  Next();  // the custom presets again
  User().Do("look", [this](toolkit::TApplication&) {
    EXPECT_TRUE(Leader().Opt[1]->Checked()) << "preset again";
  });
  RunScript();
  // The last choice settled is what the run would take.
  EXPECT_EQ(state.Choices.ComponentChosen, (ComponentFlags{true, false}));
}

}  // namespace
}  // namespace vk::wizard::testing
