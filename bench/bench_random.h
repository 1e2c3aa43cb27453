#pragma once
// A small, fast and repeatable generator for the benchmarks' sample data:
// the same seed gives the same samples on every machine.

#include <cstdint>

namespace vk::bench {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::uint32_t Below(std::uint32_t bound) { return Next() % bound; }

 private:
  std::uint64_t state_;
};

}  // namespace vk::bench
