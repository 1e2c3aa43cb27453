#pragma once
// Writes the data volumes of a medium: the stored data of every file back
// to back, each volume filled to its size before the next begins, so that
// a file's data runs over a volume's end into the next volume.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace vk::media {

// Where a file's data starts: sN and pN.
struct VolumePlace {
  std::int32_t volume = 1;
  std::int32_t offset = 0;
};

class VolumeWriter {
 public:
  // volumeSize 0 writes one volume, whose offsets must stay within 32 bits.
  // pathOf gives the host path of volume N (from 1); the volumes must not
  // exist yet.
  VolumeWriter(std::function<std::filesystem::path(std::int32_t)> pathOf, std::int64_t volumeSize);
  ~VolumeWriter();
  VolumeWriter(const VolumeWriter&) = delete;
  VolumeWriter& operator=(const VolumeWriter&) = delete;

  // Where data of size bytes appended next will start. Data starts on the
  // next volume when the current one is full; empty data stays where the
  // last data ended. Raises EMediumError when a single volume would need an
  // offset beyond 32 bits.
  VolumePlace Next(std::int64_t size) const;
  // Appends up to size bytes read from the descriptor's position. Returns
  // how many it appended: fewer when the source ended first.
  std::int64_t Append(int descriptor, std::int64_t size);
  // Closes the last volume, making volume 1 when nothing was written.
  void Finish();

  std::int32_t VolumeCount() const { return volume_; }
  std::int64_t TotalBytes() const { return total_; }
  // The host paths written, volume 1 first.
  const std::vector<std::filesystem::path>& Paths() const { return paths_; }

 private:
  std::int64_t Room() const;
  void OpenNext();
  std::int64_t CopyInto(int descriptor, std::int64_t count);

  std::function<std::filesystem::path(std::int32_t)> pathOf_;
  std::int64_t volumeSize_;
  std::int32_t volume_ = 0;  // the open volume's number; 0 before the first
  std::int64_t offset_ = 0;  // bytes in the open volume
  std::int64_t total_ = 0;
  int output_ = -1;
  bool copyRange_ = true;  // copy_file_range works between these files
  std::vector<std::filesystem::path> paths_;
  std::vector<char> buffer_;
};

}  // namespace vk::media
