/*
 * Presents a file's data, stored in stretches of one or more volume files, as one stream that can
 * be read and seeked. The total size is summed once at construction. Each Read scans the stretches
 * from the first to find the one holding the position, and reopens a volume only when the stretch
 * index changes.
 */
#include "media/volume_span_stream.h"

#include <algorithm>

namespace vk::media {

using platform::SeekOrigin;

VolumeSpanStream::VolumeSpanStream(platform::FileSystem& files,
                                   std::vector<VolumeStretch> stretches)
    : files_(files), stretches_(std::move(stretches)) {
  for (const VolumeStretch& stretch : stretches_) size_ += stretch.length;
}

std::int32_t VolumeSpanStream::Read(void* buffer, std::int32_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int32_t done = 0;
  std::int64_t start = 0;
  for (std::size_t index = 0; index < stretches_.size() && done < count; ++index) {
    const VolumeStretch& stretch = stretches_[index];
    const std::int64_t end = start + stretch.length;
    if (position_ < end) {
      if (!volume_ || open_ != index) {
        volume_ = std::make_unique<platform::TFileStream>(files_, stretch.path,
                                                          platform::FileMode::kOpenRead);
        open_ = index;
      }
      // The volume offset is the stretch's offset plus how far into the stretch the position lies:
      // with stretches of 100 and 50 bytes, position 120 reads the second stretch at its offset +
      // 20.
      volume_->SetPosition(stretch.offset + (position_ - start));
      // The read stops at the stretch's end; the loop then goes on to the next stretch.
      const auto wanted =
          static_cast<std::int32_t>(std::min<std::int64_t>(count - done, end - position_));
      const std::int32_t got = volume_->Read(out + done, wanted);
      done += got;
      position_ += got;
      // A volume shorter than its stretch ends the data here.
      if (got < wanted) break;
    }
    start = end;
  }
  return done;
}

std::int32_t VolumeSpanStream::Write(const void*, std::int32_t) { return 0; }

std::int64_t VolumeSpanStream::Seek(std::int64_t offset, SeekOrigin origin) {
  const std::int64_t base = origin == SeekOrigin::kBeginning ? 0
                            : origin == SeekOrigin::kCurrent ? position_
                                                             : size_;
  // A seek below 0 stops at 0. A position past the end finds no stretch, so Read returns 0.
  position_ = std::max<std::int64_t>(0, base + offset);
  return position_;
}

}  // namespace vk::media
