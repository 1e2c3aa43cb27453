/*
 * Turns the description's offer flags and the user's selections into the wizard's decisions,
 * without touching any control. Each preset table comes from the matching member of every
 * InstallOption, which FlagsOf picks through a member pointer. SettleChoice fixes the component
 * choice once. ProgramGroupPageApplies and ProgressTotalOf then read from that choice.
 */
#include "wizard/install_types.h"

#include "core/saturated_sum.h"

namespace vk::wizard {
namespace {

template <class Flag>
ComponentFlags FlagsOf(const core::SetupDescription& description, Flag flag) {
  ComponentFlags flags{};
  for (int k = 0; k < core::kOptionCount; ++k) flags[k] = description.Options[k].*flag;
  return flags;
}

}  // namespace

bool ConfigurationPageSkipped(const core::SetupDescription& d) {
  // Example: with only the standard type offered (no medium, minimal or custom) the page is
  // skipped. Medium mode with neither standard nor custom skips it too, and medium mode with
  // standard shows it.
  return (!d.OfferFromMedium && !d.OfferMinimal && !d.OfferCustom) ||
         (d.OfferFromMedium && !d.OfferStandard && !d.OfferCustom);
}

InstallType PreselectedType(const core::SetupDescription& d) {
  return d.OfferFromMedium && !d.OfferStandard ? InstallType::kMinimal : InstallType::kStandard;
}

OfferedTypes VisibleTypes(const core::SetupDescription& d) {
  // The medium type uses the minimal button, so either flag shows that button.
  return OfferedTypes{.standard = d.OfferStandard,
                      .minimal = d.OfferMinimal || d.OfferFromMedium,
                      .custom = d.OfferCustom};
}

std::string MinimalTypeDescription(const core::SetupDescription& d) {
  if (d.OfferFromMedium) return d.Texts[46];
  if (d.OfferMinimal) return d.Texts[45];
  return {};
}

ComponentFlags StandardPresets(const core::SetupDescription& d) {
  return FlagsOf(d, &core::InstallOption::standard);
}

ComponentFlags MinimalPresets(const core::SetupDescription& d) {
  return FlagsOf(d, &core::InstallOption::minimal);
}

ComponentFlags CustomPresets(const core::SetupDescription& d) {
  return FlagsOf(d, &core::InstallOption::custom);
}

// Example without medium mode, custom selected: TakeStandard and TakeCustom are both true, so the
// standard presets are applied and then replaced by ticked. In medium mode with the minimal button
// selected no Take flag is set, so previous stays.
ComponentChoice SettleChoice(const core::SetupDescription& d, InstallType selected,
                             const ComponentFlags& ticked, const ComponentFlags& previous) {
  ComponentChoice choice;
  if (d.OfferFromMedium) {
    // In medium mode offering neither minimal nor standard, the software runs from the medium
    // whatever button is selected.
    choice.RunFromMedium =
        (!d.OfferMinimal && !d.OfferStandard) || selected == InstallType::kMinimal;
    choice.TakeStandard = selected == InstallType::kStandard;
    choice.TakeCustom = selected == InstallType::kCustom;
  } else {
    choice.TakeCustom = selected == InstallType::kCustom;
    choice.TakeMinimal = selected == InstallType::kMinimal;
    // Also with the custom type; the check boxes, applied last, decide then.
    choice.TakeStandard = selected != InstallType::kMinimal;
  }
  // A later source overwrites an earlier one; with none (the medium type)
  // the choice stays as it was.
  choice.ComponentChosen = previous;
  if (choice.TakeMinimal) choice.ComponentChosen = MinimalPresets(d);
  if (choice.TakeStandard) choice.ComponentChosen = StandardPresets(d);
  if (choice.TakeCustom) choice.ComponentChosen = ticked;
  return choice;
}

bool ProgramGroupPageApplies(const core::SetupDescription& d, const ComponentChoice& choice) {
  for (int k = 0; k < core::kOptionCount; ++k) {
    if (choice.ComponentChosen[k] && d.Options[k].programItems) return true;
  }
  if (choice.RunFromMedium) return true;
  // The fallback looks only at components 1 and 2, by type, and only when the custom type is not
  // offered.
  return !d.OfferCustom && ((choice.TakeStandard && d.Options[0].programItems) ||
                            (choice.TakeMinimal && d.Options[1].programItems));
}

std::int32_t ProgressTotalOf(const core::SetupDescription& d, const ComponentFlags& chosen) {
  // Starting at 1 keeps the divisor above zero when no component is chosen or all chosen ones are
  // empty.
  std::int32_t total = 1;
  for (int k = 0; k < core::kOptionCount; ++k) {
    if (!chosen[k]) continue;
    const core::InstallOption& option = d.Options[k];
    total =
        core::AddSaturated(total, d.CompressionMode == 1 ? option.compressedSize : option.space);
  }
  return total;
}

}  // namespace vk::wizard
