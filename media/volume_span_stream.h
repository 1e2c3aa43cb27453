#pragma once
// A file's stored data as one stream, read from the stretches of the data
// volumes that hold it, as setup reads them one after the other.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/stream.h"

namespace vk::platform {
class FileSystem;
}

namespace vk::media {

// length bytes of the volume file at path, from offset.
struct VolumeStretch {
  std::string path;
  std::int64_t offset = 0;
  std::int64_t length = 0;
};

// Reading only; raises EFOpenError when a volume cannot be opened.
class VolumeSpanStream : public platform::TStream {
 public:
  VolumeSpanStream(platform::FileSystem& files, std::vector<VolumeStretch> stretches);

  std::int32_t Read(void* buffer, std::int32_t count) override;
  // Writing is refused: it returns 0.
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, platform::SeekOrigin origin) override;

 private:
  platform::FileSystem& files_;
  std::vector<VolumeStretch> stretches_;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  std::size_t open_ = 0;  // index of the stretch whose volume is open
  std::unique_ptr<platform::TFileStream> volume_;
};

}  // namespace vk::media
