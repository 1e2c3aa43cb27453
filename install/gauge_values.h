#pragma once
// The values the run gives its gauges, each rounded from the exact
// fraction to the nearest whole number, halves to even. A value beyond the
// gauge's range shows as the nearer end.

#include <cstdint>

namespace vk::core {
struct SetupState;
}

namespace vk::install {

// round(scale × part / whole); 0 when whole is not positive.
std::int32_t ScaledRound(std::int64_t scale, std::int64_t part, std::int64_t whole);

// round(100 × n / total): the step gauge after item n of total.
inline std::int32_t PercentOf(std::int64_t n, std::int64_t total) {
  return ScaledRound(100, n, total);
}
// round(100 × n / (total + 0.1)), as the run from the medium shows it.
inline std::int32_t PercentOfTotalAndATenth(std::int64_t n, std::int64_t total) {
  return ScaledRound(1000, n, 10 * total + 1);
}

// ProgressUnits += units; a product beyond 2 GB keeps the overall gauge
// full instead of wrapping the count.
void AddProgressUnits(core::SetupState& state, std::int64_t units);
// The overall gauge Pr_u: round(96 × ProgressUnits / ProgressTotal) + 2.
std::int32_t OverallPercent(const core::SetupState& state);

}  // namespace vk::install
