#include "core/rounding.h"

namespace vk::core {

std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  // Floor division, so that the remainder lies in [0, denominator).
  std::int64_t quotient = numerator / denominator;
  std::int64_t remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  const std::int64_t toNext = denominator - remainder;
  if (remainder > toNext) return quotient + 1;
  if (remainder == toNext && quotient % 2 != 0) return quotient + 1;
  return quotient;
}

}  // namespace vk::core
