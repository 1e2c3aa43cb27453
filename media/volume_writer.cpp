/*
 * Lays the stored data of files back to back across numbered volume files of one size. Next tells
 * where the next data will start without changing anything. Append copies from a source descriptor
 * and opens each volume only when data needs room. Finish closes the last volume. The volume
 * number, the offset in the open volume and the total advance together, only as bytes are copied.
 */
#include "media/volume_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "media/problem.h"
#include "platform/base/code_page.h"

namespace vk::media {

namespace {

// The largest offset that pN, a 32-bit value, can hold.
constexpr std::int64_t kLargestOffset = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kBufferSize = 1 << 20;

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what) {
  throw EMediumError(platform::FromUtf8(path.string()) + ": " + what + ": " + std::strerror(errno));
}

}  // namespace

VolumeWriter::VolumeWriter(std::function<std::filesystem::path(std::int32_t)> pathOf,
                           std::int64_t volumeSize)
    : pathOf_(std::move(pathOf)), volumeSize_(volumeSize) {}

VolumeWriter::~VolumeWriter() {
  if (output_ >= 0) ::close(output_);
}

std::int64_t VolumeWriter::Room() const {
  // Before the first volume there is no room, so the first Append opens volume 1.
  if (volume_ == 0) return 0;
  if (volumeSize_ == 0) return std::numeric_limits<std::int64_t>::max();
  return volumeSize_ - offset_;
}

VolumePlace VolumeWriter::Next(std::int64_t size) const {
  std::int32_t volume = std::max(volume_, 1);
  std::int64_t offset = offset_;
  // Only data that has bytes moves on: with a volume size of 1000 and offset 1000, size 0 gives
  // volume 1 at 1000, and size 5 gives volume 2 at 0, as Append would.
  if (size > 0 && volume_ > 0 && Room() == 0) {
    ++volume;
    offset = 0;
  }
  // Only a single volume without a size limit can get this far.
  if (offset > kLargestOffset) {
    throw EMediumError(
        "the data pass 2147483647 bytes, more than one volume can hold; give a "
        "volume size");
  }
  return {volume, static_cast<std::int32_t>(offset)};
}

void VolumeWriter::OpenNext() {
  // Write errors can first show at close, so its result is checked.
  if (output_ >= 0 && ::close(output_) != 0) Fail(paths_.back(), "cannot be written");
  output_ = -1;
  ++volume_;
  offset_ = 0;
  paths_.push_back(pathOf_(volume_));
  // O_EXCL refuses a volume file that already exists.
  output_ = ::open(paths_.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (output_ < 0) Fail(paths_.back(), "cannot be created");
}

std::int64_t VolumeWriter::CopyInto(int descriptor, std::int64_t count) {
  // The kernel copies between files without passing the bytes through
  // here where it can; otherwise they go through one buffer.
  if (copyRange_) {
    // With null offsets the kernel advances both descriptors' positions, as read and write would.
    // A short count is returned as it is, and 0 means the source has ended.
    const ssize_t copied = ::copy_file_range(descriptor, nullptr, output_, nullptr,
                                             static_cast<std::size_t>(count), 0);
    if (copied >= 0) return copied;
    // These errors mean the kernel cannot copy between these files; the buffered path is used from
    // then on for every later copy.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      Fail(paths_.back(), "cannot be written");
    }
    copyRange_ = false;
  }
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(count, kBufferSize));
  ssize_t got;
  do {
    got = ::read(descriptor, buffer_.data(), wanted);
  } while (got < 0 && errno == EINTR);
  if (got < 0)
    throw EMediumError(std::string("a product file cannot be read: ") + std::strerror(errno));
  // Repeats until every byte read is written, since write may take only part.
  for (ssize_t done = 0; done < got;) {
    const ssize_t put =
        ::write(output_, buffer_.data() + done, static_cast<std::size_t>(got - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) Fail(paths_.back(), "cannot be written");
    done += put;
  }
  return got;
}

std::int64_t VolumeWriter::Append(int descriptor, std::int64_t size) {
  std::int64_t appended = 0;
  while (appended < size) {
    if (Room() == 0) OpenNext();
    // The count is held to the room left: with a volume size of 1000, offset 900 and 300 bytes,
    // 100 go to this volume and 200 to the next.
    const std::int64_t copied = CopyInto(descriptor, std::min(size - appended, Room()));
    // The source ended early; the caller sees the shorter count.
    if (copied == 0) break;
    appended += copied;
    offset_ += copied;
    total_ += copied;
  }
  return appended;
}

void VolumeWriter::Finish() {
  // A medium without data still gets an empty volume 1.
  if (volume_ == 0) OpenNext();
  if (output_ >= 0 && ::close(output_) != 0) Fail(paths_.back(), "cannot be written");
  output_ = -1;
}

}  // namespace vk::media
