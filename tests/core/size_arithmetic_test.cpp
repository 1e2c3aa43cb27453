// The one rounding of the installer (halves to even, on exact fractions) and
// the 32-bit sums that stay within their range.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/rounding.h"
#include "core/saturated_sum.h"

namespace vk::core {
namespace {

struct RoundingCase {
  std::int64_t numerator, denominator, expected;
};

TEST(RoundHalfEven, RoundsToTheNearestAndHalvesToEven) {
  const RoundingCase cases[] = {
      {0, 1024, 0},
      {511, 1024, 0},  // just below a half
      {512, 1024, 0},  // half: to the even 0
      {513, 1024, 1},
      {1536, 1024, 2},    // 1.5 goes up to the even 2
      {2560, 1024, 2},    // 2.5 goes down to the even 2
      {30 * 15, 100, 4},  // 4.5, which 0.3 * 15 in binary would round up
      {10 * 15, 100, 2},  // 1.5
      {-1, 1024, 0},      // a failed free-space query shows as 0
      {-512, 1024, 0},    // -0.5 to the even 0
      {-1536, 1024, -2},  // -1.5 to the even -2
      {-2560, 1024, -2},
      {-513, 1024, -1},
      {2 * 1024, 3, 683},  // two thirds of 1024
      {std::numeric_limits<std::int64_t>::max(), 1024, 9007199254740992},
  };
  for (const RoundingCase& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.numerator, c.denominator), c.expected)
        << c.numerator << " / " << c.denominator;
  }
}

TEST(AddSaturated, StaysWithinThirtyTwoBits) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(AddSaturated(2, 3), 5);
  EXPECT_EQ(AddSaturated(kMax, 1), kMax);
  EXPECT_EQ(AddSaturated(2000000000, 2000000000), kMax);
  EXPECT_EQ(AddSaturated(kMin, -1), kMin);
  EXPECT_EQ(AddSaturated(kMax, kMin), -1);
}

}  // namespace
}  // namespace vk::core
