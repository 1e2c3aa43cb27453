// The installation types: which offers skip the configuration page, what is
// selected and shown at first, how the component choice is settled, when
// the program-group page applies and what the run's progress counts to.

#include "wizard/install_types.h"

#include <gtest/gtest.h>

#include <limits>

namespace vk::wizard {
namespace {

// The offers as flags: standard, minimal, from the medium (CD mode), custom.
struct Offers {
  bool standard, minimal, medium, custom;
};

core::SetupDescription Offering(Offers offers) {
  core::SetupDescription description;
  description.OfferStandard = offers.standard;
  description.OfferMinimal = offers.minimal;
  description.OfferFromMedium = offers.medium;
  description.OfferCustom = offers.custom;
  return description;
}

TEST(InstallTypes, SkipTheConfigurationPageWithoutAChoiceOfType) {
  struct Case {
    Offers offers;
    bool skipped;
  };
  const Case cases[] = {
      {{true, false, false, false}, true},   // standard only
      {{false, false, false, false}, true},  // nothing offered: the standard type all the same
      {{false, false, true, false}, true},   // CD mode, the medium type only
      {{true, false, true, false}, false},   // CD mode with standard
      {{false, false, true, true}, false},   // CD mode with custom
      {{true, true, false, false}, false},
      {{false, true, false, false}, false},  // minimal only: its page still shows
      {{true, false, false, true}, false},
      {{true, true, true, true}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigurationPageSkipped(Offering(c.offers)), c.skipped)
        << c.offers.standard << c.offers.minimal << c.offers.medium << c.offers.custom;
  }
}

TEST(InstallTypes, PreselectStandardExceptInCdModeWithoutIt) {
  EXPECT_EQ(PreselectedType(Offering({true, true, true, true})), InstallType::kStandard);
  EXPECT_EQ(PreselectedType(Offering({false, false, false, true})), InstallType::kStandard);
  EXPECT_EQ(PreselectedType(Offering({false, false, true, true})), InstallType::kMinimal);
  EXPECT_EQ(PreselectedType(Offering({false, false, true, false})), InstallType::kMinimal);
}

TEST(InstallTypes, ShowTheOfferedButtonsAndDescribeTheMediumTypeInCdMode) {
  core::SetupDescription description = Offering({false, true, false, true});
  description.Texts[45] = "minimal";
  description.Texts[46] = "from the medium";
  const OfferedTypes shown = VisibleTypes(description);
  EXPECT_FALSE(shown.standard);
  EXPECT_TRUE(shown.minimal);
  EXPECT_TRUE(shown.custom);
  EXPECT_EQ(MinimalTypeDescription(description), "minimal");
  description.OfferFromMedium = true;
  EXPECT_EQ(MinimalTypeDescription(description), "from the medium");
  description.OfferMinimal = false;
  EXPECT_TRUE(VisibleTypes(description).minimal);
  description.OfferFromMedium = false;
  EXPECT_FALSE(VisibleTypes(description).minimal);
  EXPECT_EQ(MinimalTypeDescription(description), "");
}

// Components 1 to 3: 1 is standard, 2 minimal, 3 custom.
core::SetupDescription ThreeComponents(Offers offers) {
  core::SetupDescription description = Offering(offers);
  description.Options[0].standard = true;
  description.Options[1].minimal = true;
  description.Options[2].custom = true;
  return description;
}

constexpr ComponentFlags kNone{};
constexpr ComponentFlags kFirst{true};
constexpr ComponentFlags kSecond{false, true};
constexpr ComponentFlags kThird{false, false, true};
constexpr ComponentFlags kFourthAndFifth{false, false, false, true, true};

// Where the choice comes from, as the flags set: "medium standard minimal
// custom" for RunFromMedium and the three Take flags.
std::string Sources(const ComponentChoice& choice) {
  std::string sources;
  auto add = [&sources](bool set, const char* name) {
    if (!set) return;
    if (!sources.empty()) sources += ' ';
    sources += name;
  };
  add(choice.RunFromMedium, "medium");
  add(choice.TakeStandard, "standard");
  add(choice.TakeMinimal, "minimal");
  add(choice.TakeCustom, "custom");
  return sources;
}

struct SettleCase {
  const char* name;
  Offers offers;
  InstallType selected;
  ComponentFlags ticked, previous;
  const char* sources;
  ComponentFlags chosen;
};

class ComponentChoiceSettling : public ::testing::TestWithParam<SettleCase> {};

TEST_P(ComponentChoiceSettling, TakesTheChoiceFromThePresetsOrTheBoxes) {
  const SettleCase& c = GetParam();
  const ComponentChoice choice =
      SettleChoice(ThreeComponents(c.offers), c.selected, c.ticked, c.previous);
  EXPECT_EQ(Sources(choice), c.sources);
  EXPECT_EQ(choice.ComponentChosen, c.chosen);
}

using enum InstallType;

// Offers are standard, minimal, medium (CD mode), custom.
INSTANTIATE_TEST_SUITE_P(
    , ComponentChoiceSettling,
    ::testing::Values(
        SettleCase{"Standard", {1, 1, 0, 1}, kStandard, kThird, kNone, "standard", kFirst},
        SettleCase{"Minimal", {1, 1, 0, 1}, kMinimal, kThird, kNone, "minimal", kSecond},
        // Without CD mode the custom type takes the standard presets too; the
        // boxes, applied last, decide.
        SettleCase{"CustomTakesTheBoxes",
                   {1, 1, 0, 1},
                   kCustom,
                   kFourthAndFifth,
                   kNone,
                   "standard custom",
                   kFourthAndFifth},
        SettleCase{"CdModeStandard", {1, 0, 1, 1}, kStandard, kThird, kNone, "standard", kFirst},
        SettleCase{"CdModeCustom", {1, 0, 1, 1}, kCustom, kThird, kNone, "custom", kThird},
        // The medium type leaves the choice as it was.
        SettleCase{"CdModeMediumKeepsThePreviousChoice",
                   {1, 0, 1, 1},
                   kMinimal,
                   kThird,
                   kFourthAndFifth,
                   "medium",
                   kFourthAndFifth},
        SettleCase{"CdModeMediumOnly", {0, 0, 1, 0}, kMinimal, kNone, kNone, "medium", kNone},
        // CD mode without standard and minimal runs from the medium whatever
        // is selected.
        SettleCase{"CdModeCustomWithoutStandard",
                   {0, 0, 1, 1},
                   kCustom,
                   kThird,
                   kNone,
                   "medium custom",
                   kThird},
        SettleCase{"NothingOffered", {0, 0, 0, 0}, kStandard, kNone, kThird, "standard", kFirst}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramGroupPage, AppliesWithProgramItemsOrWhenRunningFromTheMedium) {
  core::SetupDescription description = ThreeComponents({true, true, false, false});
  description.Options[2].programItems = true;
  ComponentChoice choice;
  EXPECT_FALSE(ProgramGroupPageApplies(description, choice));
  choice.ComponentChosen = kThird;
  EXPECT_TRUE(ProgramGroupPageApplies(description, choice)) << "a chosen component's items";
  choice.ComponentChosen = kNone;
  choice.RunFromMedium = true;
  EXPECT_TRUE(ProgramGroupPageApplies(description, choice)) << "running from the medium";

  // Without the custom type, the standard type's first component and the
  // minimal type's second one count, chosen or not.
  description.Options[0].programItems = true;
  choice = ComponentChoice{.TakeStandard = true};
  EXPECT_TRUE(ProgramGroupPageApplies(description, choice));
  description.OfferCustom = true;
  EXPECT_FALSE(ProgramGroupPageApplies(description, choice));
  description.OfferCustom = false;
  description.Options[0].programItems = false;
  description.Options[1].programItems = true;
  choice = ComponentChoice{.TakeMinimal = true};
  EXPECT_TRUE(ProgramGroupPageApplies(description, choice));
  choice = ComponentChoice{.TakeStandard = true};
  EXPECT_FALSE(ProgramGroupPageApplies(description, choice));
}

TEST(ProgressTotal, CountsTheChosenComponentsCompressedOrInstalledPlusOne) {
  core::SetupDescription description;
  description.Options[0].space = 1000;
  description.Options[0].compressedSize = 400;
  description.Options[1].space = 2000;
  description.Options[1].compressedSize = 900;
  const ComponentFlags both{true, true};
  EXPECT_EQ(ProgressTotalOf(description, both), 3001);
  EXPECT_EQ(ProgressTotalOf(description, kFirst), 1001);
  EXPECT_EQ(ProgressTotalOf(description, kNone), 1);
  description.CompressionMode = 1;
  EXPECT_EQ(ProgressTotalOf(description, both), 1301);
  // Another mode is not compressed mode.
  description.CompressionMode = 2;
  EXPECT_EQ(ProgressTotalOf(description, both), 3001);
  // Sizes past 32 bits stay at the largest total rather than go negative.
  description.Options[0].space = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(ProgressTotalOf(description, both), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace vk::wizard
