#pragma once
// The installation types and the component choice: which type buttons the
// wizard offers and selects, whether it shows the configuration and the
// program-group pages, which components an installation takes and what the
// run's overall progress counts to. Pure functions of the description and
// of what the user selected; the wizard shows the outcome.

#include <array>
#include <cstdint>
#include <string>

#include "core/install_option.h"
#include "core/setup_description.h"

namespace vk::wizard {

// One flag per component, component k at index k - 1.
using ComponentFlags = std::array<bool, core::kOptionCount>;

// The three type buttons. The second, cf_min, stands for the minimal type,
// or in CD mode ([software] o_cd) for running from the medium.
enum class InstallType { kStandard, kMinimal, kCustom };

// The configuration page is skipped when only the standard type is
// offered, or in CD mode only the medium type.
bool ConfigurationPageSkipped(const core::SetupDescription& description);

// The type selected when the wizard is built: the standard type, except in
// CD mode without it, where the medium type is.
InstallType PreselectedType(const core::SetupDescription& description);

// Which type buttons (and their descriptions) are shown. A hidden button can
// still be the selected one.
struct OfferedTypes {
  bool standard = false;
  bool minimal = false;  // the minimal or the medium type
  bool custom = false;
};
OfferedTypes VisibleTypes(const core::SetupDescription& description);

// The text beside cf_min: l46 in CD mode, else l45 when the minimal type is
// offered, else none.
std::string MinimalTypeDescription(const core::SetupDescription& description);

// The presets a type puts into the check boxes when it is chosen on the
// configuration page.
ComponentFlags StandardPresets(const core::SetupDescription& description);
ComponentFlags MinimalPresets(const core::SetupDescription& description);
ComponentFlags CustomPresets(const core::SetupDescription& description);

// Where the component choice comes from and what it is, settled when the
// user leaves the components page (or passes it).
struct ComponentChoice {
  bool RunFromMedium = false;
  bool TakeStandard = false;
  bool TakeMinimal = false;
  bool TakeCustom = false;
  ComponentFlags ComponentChosen{};
};
// selected is the type button selected, ticked the check boxes; previous is
// the choice settled before, which the medium type keeps.
ComponentChoice SettleChoice(const core::SetupDescription& description, InstallType selected,
                             const ComponentFlags& ticked, const ComponentFlags& previous);

// Whether the program-group page applies to a settled choice: some chosen
// component brings program items, the software runs from the medium, or
// (without the custom type) the type's first or second component does.
bool ProgramGroupPageApplies(const core::SetupDescription& description,
                             const ComponentChoice& choice);

// The divisor of the run's overall progress: 1 plus the compressed sizes
// of the chosen components in compressed mode, else their installed sizes.
// The sum stays within 32 bits.
std::int32_t ProgressTotalOf(const core::SetupDescription& description,
                             const ComponentFlags& chosen);

}  // namespace vk::wizard
