#pragma once
// Rounding as the installer rounds wherever it shows or compares a derived
// figure (kilobytes, bar positions, picture sizes): to the nearest integer,
// a half to the even neighbour. The value is given as an exact fraction, so
// a half is recognised exactly and not through a binary approximation
// (0.3 * 15 is 4.5, which goes to 4).

#include <cstdint>

namespace vk::core {

// numerator / denominator rounded to the nearest integer, halves to even;
// denominator must be positive.
std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator);

}  // namespace vk::core
