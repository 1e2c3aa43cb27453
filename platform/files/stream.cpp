/*
 * Implements the stream classes: the error types with their messages, the TStream helpers built
 * only on the virtual Read, Write and Seek, a file stream over a handle from the FileSystem, and a
 * memory stream over a byte vector with its own position. ReadBuffer and WriteBuffer turn any
 * short transfer into an exception, and CopyFrom moves data in blocks through them.
 */
#include "platform/files/stream.h"

#include <algorithm>
#include <cstring>

namespace vk::platform {

EFOpenError::EFOpenError(std::string_view path)
    : EStreamError("Kann Datei " + std::string(path) + " nicht \xF6" "ffnen") {}
EFCreateError::EFCreateError(std::string_view path)
    : EStreamError("Kann Datei " + std::string(path) + " nicht erstellen") {}
EReadError::EReadError() : EStreamError("Stream-Read-Fehler ") {}
EWriteError::EWriteError() : EStreamError("Stream-Write-Fehler ") {}

// Size finds the end by seeking there and then returns to the saved position, so it costs two
// seeks and leaves the position unchanged.
std::int64_t TStream::Size() {
  std::int64_t position = Position();
  std::int64_t size = Seek(0, SeekOrigin::kEnd);
  Seek(position, SeekOrigin::kBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int32_t count) {
  // A short read, such as 7 bytes got of 10 asked at the end of the stream, raises EReadError; a
  // count of 0 makes no call.
  if (count != 0 && Read(buffer, count) != count) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError();
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  constexpr std::int32_t kBlock = 61440;
  // A count of 0 means the whole source: the source is rewound first, so copying starts at 0
  // wherever it stood.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // The buffer holds at most one block, so a count of 100000 moves 61440 bytes and then 38560.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, kBlock)));
  for (std::int64_t left = count; left > 0;) {
    auto block = static_cast<std::int32_t>(std::min<std::int64_t>(left, kBlock));
    source.ReadBuffer(buffer.data(), block);
    WriteBuffer(buffer.data(), block);
    left -= block;
  }
  return count;
}

TFileStream::TFileStream(FileSystem& files, std::string_view path, FileMode mode) {
  const bool creating = mode == FileMode::kCreate;
  file_ = files.OpenFile(path, mode == FileMode::kOpenRead ? FileAccess::kRead : FileAccess::kReadWrite,
                         creating ? FileCreation::kCreateAlways : FileCreation::kOpenExisting);
  // kCreate raises the create error; both open modes raise the open error.
  if (!file_) {
    if (creating) throw EFCreateError(path);
    throw EFOpenError(path);
  }
}

TFileStream::~TFileStream() = default;

std::int32_t TFileStream::Read(void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  std::size_t done = 0;
  if (!file_->Read(buffer, static_cast<std::size_t>(count), done)) throw EReadError();
  return static_cast<std::int32_t>(done);
}

std::int32_t TFileStream::Write(const void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  if (!file_->Write(buffer, static_cast<std::size_t>(count))) throw EWriteError();
  return count;
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  std::int64_t position = 0;
  if (file_->Seek(offset, origin, position)) return position;
  // A seek before the start leaves the position where it was.
  file_->Seek(0, SeekOrigin::kCurrent, position);
  return position;
}

std::int32_t TMemoryStream::Read(void* buffer, std::int32_t count) {
  auto size = static_cast<std::int64_t>(data_.size());
  // Reading at or past the end returns 0 instead of raising; ReadBuffer turns that into
  // EReadError.
  if (count <= 0 || position_ >= size) return 0;
  auto got = static_cast<std::int32_t>(std::min<std::int64_t>(count, size - position_));
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(got));
  position_ += got;
  return got;
}

std::int32_t TMemoryStream::Write(const void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
  // After a Seek past the end, resize fills the gap with zero bytes.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ += count;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  std::int64_t base = origin == SeekOrigin::kBeginning ? 0
                      : origin == SeekOrigin::kCurrent ? position_
                                                       : static_cast<std::int64_t>(data_.size());
  // A target before 0 leaves the position unchanged, as TFileStream::Seek does; a target past the
  // end is kept, and data grows only on a write.
  if (base + offset >= 0) position_ = base + offset;
  return position_;
}

}  // namespace vk::platform
