#pragma once
// A stream that takes what an archive entry expands to and keeps only its
// length and byte sum: for testing archives without writing their files.

#include <cstdint>
#include <numeric>

#include "platform/files/stream.h"

namespace vk::compress {

class SummingSink : public vk::platform::TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    sum = std::accumulate(bytes, bytes + count, sum);
    size += count;
    return count;
  }
  std::int64_t Seek(std::int64_t, vk::platform::SeekOrigin) override { return size; }

  std::uint32_t sum = 0;
  std::int64_t size = 0;
};

}  // namespace vk::compress
