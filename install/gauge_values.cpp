/*
 * Computes the run's gauge values. Each product is formed in 64 bits before dividing, and the
 * result is clamped back into the 32-bit range.
 */
#include "install/gauge_values.h"

#include <algorithm>
#include <limits>

#include "core/rounding.h"
#include "core/setup_state.h"

namespace vk::install {

std::int32_t ScaledRound(std::int64_t scale, std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return 0;
  const std::int64_t rounded = core::RoundHalfEven(scale * part, whole);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(rounded, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

void AddProgressUnits(core::SetupState& state, std::int64_t units) {
  state.Run.ProgressUnits = static_cast<std::int32_t>(std::min<std::int64_t>(
      state.Run.ProgressUnits + units, std::numeric_limits<std::int32_t>::max()));
}

// For example, 480 of 1000 units gives round(96 × 480 / 1000) = round(46.08) = 46, plus 2 is 48.
// The overall gauge therefore runs from 2 at no units to 98 at all of them.
std::int32_t OverallPercent(const core::SetupState& state) {
  // ProgressTotal is at least 1 as the wizard leaves it.
  return ScaledRound(96, state.Run.ProgressUnits, std::max(state.Choices.ProgressTotal, 1)) + 2;
}

}  // namespace vk::install
