/*
 * Adds in 64 bits, where two 32-bit values cannot overflow, then clamps back, so INT_MAX + 1 gives
 * INT_MAX.
 */
#include "core/saturated_sum.h"

#include <algorithm>
#include <limits>

namespace vk::core {

std::int32_t AddSaturated(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace vk::core
