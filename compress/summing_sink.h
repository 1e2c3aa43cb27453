#pragma once
// A stream that takes what an archive entry expands to and keeps its length
// and byte sum: alone for testing archives without writing their files, or
// passing the bytes on to the stream that writes them.

#include <cstdint>
#include <numeric>

#include "platform/files/stream.h"

namespace vk::compress {

class SummingSink : public vk::platform::TStream {
 public:
  explicit SummingSink(vk::platform::TStream* passOn = nullptr) : passOn_(passOn) {}

  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    if (passOn_ != nullptr) count = passOn_->Write(buffer, count);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    sum = std::accumulate(bytes, bytes + count, sum);
    size += count;
    return count;
  }
  std::int64_t Seek(std::int64_t, vk::platform::SeekOrigin) override { return size; }

  std::uint32_t sum = 0;
  std::int64_t size = 0;

 private:
  vk::platform::TStream* passOn_;
};

}  // namespace vk::compress
