#pragma once
// Sizes and counts are 32-bit signed, as setup.inf and the uninstall log
// store them. A sum of sizes past the range stays at its end instead of
// wrapping: a wrapped total would be a negative need that passes every
// free-space test, or a negative divisor for a progress bar.

#include <cstdint>

namespace vk::core {

// a + b, kept within the 32-bit range.
std::int32_t AddSaturated(std::int32_t a, std::int32_t b);

}  // namespace vk::core
