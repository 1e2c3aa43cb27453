/*
 * Builds an archive in one pass over a seekable stream. The constructor writes a placeholder
 * archive header at the current position. Each AddEntry call writes an entry header with open
 * sizes, then the name and the data, and then seeks back to rewrite that header with the
 * compressed size and checksum. Finish seeks back to start_ to write TotalSize. AddFile and the
 * span overload only gather a stream, a date and attributes; all writing goes through the stream
 * AddEntry.
 */
#include "compress/archive_writer.h"

#include <limits>
#include <numeric>
#include <vector>

#include "platform/files/file_system.h"

namespace vk::compress {

using vk::platform::SeekOrigin;
using vk::platform::TStream;

namespace {

// The largest value the signed 32-bit size and TotalSize fields can hold.
constexpr std::int64_t kLargestSize = std::numeric_limits<std::int32_t>::max();
// The Windows archive bit, the attribute used when a source gives none of its own.
constexpr std::uint16_t kArchiveAttribute = 0x20;
// The attribute bits an entry keeps; the directory and "normal" bits mean
// nothing for a file's data.
constexpr std::uint16_t kEntryAttributes = 0x01 | 0x02 | 0x04 | 0x20;

void WriteBytes(TStream& stream, const void* data, std::size_t size) {
  stream.WriteBuffer(data, static_cast<std::int32_t>(size));
}

// Whole seconds of a time in nanoseconds, rounded down also before 1970.
std::int64_t SecondsOf(std::int64_t nanoseconds) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  // Integer division truncates toward zero, so a negative remainder takes one more second off: -1
  // ns gives 0 - 1 = -1 s, and 1.5e9 ns gives 1 s.
  return nanoseconds / kSecond - (nanoseconds % kSecond < 0 ? 1 : 0);
}

}  // namespace

// start_ records where the archive header goes, so that Finish can come back to it; the header
// written now holds TotalSize 0 and only reserves its 21 bytes.
ArchiveWriter::ArchiveWriter(TStream& archive, std::string_view compressId)
    : archive_(archive), start_(archive.Position()) {
  // The archive header stores exactly three id bytes, so any other length is refused before
  // anything is written.
  if (compressId.size() != 3) {
    throw EArchiveWriteError("An archive method id has three characters: " +
                             std::string(compressId));
  }
  header_.CompressID = compressId;
  const auto bytes = EncodeArchiveHeader(header_);
  WriteBytes(archive_, bytes.data(), bytes.size());
}

void ArchiveWriter::CheckName(std::string_view name) const {
  if (name.empty()) throw EArchiveWriteError("An archive entry needs a name");
  // NameLength is a signed 16-bit field. The message quotes only the first 60 bytes of the name.
  if (name.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
    throw EArchiveWriteError(
        "Entry name longer than 32767 bytes: " + std::string(name.substr(0, 60)) + "...");
  }
}

void ArchiveWriter::CheckRoomFor(std::int64_t expandedSize) const {
  // Only entries added through AddEntry count here. For example, 2,000,000,000 bytes already
  // written plus a 200,000,000-byte entry gives 2,200,000,000, which is above 2,147,483,647, so
  // the entry is refused.
  if (total_size_ + expandedSize > kLargestSize) {
    throw EArchiveWriteError("Archive would hold more than 2147483647 bytes of files");
  }
}

EntryHeader ArchiveWriter::AddEntry(std::string_view name, std::span<const std::uint8_t> data,
                                    const ArchiveEntryOptions& options) {
  // The bytes are copied into a memory stream, so that the stream overload does all the writing.
  vk::platform::TMemoryStream source(std::vector<std::uint8_t>(data.begin(), data.end()));
  return AddEntry(name, source, static_cast<std::int64_t>(data.size()), options);
}

EntryHeader ArchiveWriter::AddEntry(std::string_view name, TStream& source, std::int64_t size,
                                    const ArchiveEntryOptions& options) {
  CheckName(name);
  if (size < 0 || size > kLargestSize) {
    throw EArchiveWriteError("File too large for an archive (" + std::to_string(size) +
                             " bytes): " + std::string(name));
  }
  if (options.method == MethodKind::mkCustom) {
    throw EArchiveWriteError("The archive writer has no custom method");
  }
  // The expander takes a key of 0 for no key at all, so such an entry
  // could never be opened.
  if (options.key == 0) throw EArchiveWriteError("0 cannot lock an entry: use another key");
  // Checked before anything is written, so a refused entry leaves the
  // archive as it was.
  CheckRoomFor(size);

  EntryHeader entry;
  entry.NameLength = static_cast<std::int16_t>(name.size());
  // Without a date, the packed form of a default DosDateTime is stored; without attributes, only
  // the archive bit is stored.
  entry.FileDate = options.fileDate.value_or(PackDosDateTime({}));
  entry.FileAttr = options.fileAttr.value_or(kArchiveAttribute);
  entry.ExpandedSize = static_cast<std::int32_t>(size);
  entry.MethodKind = static_cast<std::uint8_t>(options.method);
  // An engaged key locks the entry. A key of 0 was refused above, so a locked entry always carries
  // a nonzero key.
  entry.LockFlag = options.key ? 1 : 0;

  // The header goes first with the sizes still open, then the data, then
  // the header again with what compressing found.
  const std::int64_t headerAt = archive_.Position();
  auto bytes = EncodeEntryHeader(entry);
  WriteBytes(archive_, bytes.data(), bytes.size());
  WriteBytes(archive_, name.data(), name.size());

  // The starting position is kept so that the bytes actually consumed can be compared with size
  // afterwards.
  const std::int64_t sourceStart = source.Position();
  std::uint32_t sum = 0;
  std::int64_t compressedSize = 0;
  if (options.method == MethodKind::mkStored) {
    // One buffer of at most 61440 bytes is reused. For 100000 bytes the loop copies 61440 and then
    // 38560, summing each block before it is written. A size of 0 allocates nothing and skips the
    // loop.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::int64_t>(size, 61440)));
    for (std::int64_t left = size; left > 0;) {
      const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(left, 61440));
      source.ReadBuffer(block.data(), count);
      sum = std::accumulate(block.begin(), block.begin() + count, sum);
      archive_.WriteBuffer(block.data(), count);
      left -= count;
    }
    compressedSize = size;
  } else {
    // The expanded size is passed as Sourcesize, which limits how much of source the coder reads.
    // The returned checksum is the sum of those input bytes.
    const CodecResult result =
        RunCodec(OnShowProgress, archive_, source, CodecDirection::kCompressing, options.method,
                 entry.ExpandedSize, entry.ExpandedSize);
    sum = result.checksum;
    // RunCodec flushes its output before returning, so the stream position minus the header start,
    // the entry header and the name is exactly the compressed data written.
    compressedSize = archive_.Position() - headerAt - kEntryHeaderSize - entry.NameLength;
  }
  // The coders stop reading when the stream yields nothing, so a short source shows up here as
  // fewer bytes consumed than size.
  if (source.Position() - sourceStart != size) {
    // The file shrank while it was read: its header would lie.
    throw vk::platform::EReadError();
  }
  if (compressedSize > kLargestSize) {
    throw EArchiveWriteError("Compressed data too large for an archive: " + std::string(name));
  }
  entry.CompressedSize = static_cast<std::int32_t>(compressedSize);
  // The addition wraps modulo 2^32, in the same way the expander adds its key to the sum it
  // computes before comparing.
  entry.Checksum = sum + static_cast<std::uint32_t>(options.key.value_or(0));

  // The header is rewritten in place with the final sizes and checksum. The position then returns
  // to the end, so that the next entry follows this one's data.
  const std::int64_t end = archive_.Position();
  archive_.SetPosition(headerAt);
  bytes = EncodeEntryHeader(entry);
  WriteBytes(archive_, bytes.data(), bytes.size());
  archive_.SetPosition(end);
  // This runs only once the entry is complete, so an entry that throws adds nothing to the total.
  total_size_ += size;
  return entry;
}

EntryHeader ArchiveWriter::AddFile(vk::platform::FileSystem& files, std::string_view path,
                                   std::string_view name, const ArchiveEntryOptions& options) {
  vk::platform::TFileStream source(files, path, vk::platform::FileMode::kOpenRead);
  ArchiveEntryOptions resolved = options;
  if (!resolved.fileDate) {
    vk::platform::FileStamp stamp;
    // The file's modification time, in nanoseconds, is floored to whole seconds and converted to
    // an MS-DOS date. When the stamp cannot be read, the default packed date is used instead.
    resolved.fileDate = files.GetFileStamp(path, stamp)
                            ? DosDateTimeFromUnix(SecondsOf(stamp.modified))
                            : PackDosDateTime({});
  }
  if (!resolved.fileAttr) {
    const std::uint32_t attributes = files.GetFileAttributes(path);
    // The mask keeps only the read-only, hidden, system and archive bits. When the attributes
    // cannot be read, the archive bit is used.
    resolved.fileAttr = attributes == vk::platform::kInvalidFileAttributes
                            ? kArchiveAttribute
                            : static_cast<std::uint16_t>(attributes & kEntryAttributes);
  }
  return AddEntry(name, source, source.Size(), resolved);
}

void ArchiveWriter::AddRawEntry(const EntryHeader& header, std::string_view name,
                                std::span<const std::uint8_t> data) {
  // Nothing is checked or recomputed here: the header is written as given, even when its sizes do
  // not match the name or the data.
  const auto bytes = EncodeEntryHeader(header);
  WriteBytes(archive_, bytes.data(), bytes.size());
  WriteBytes(archive_, name.data(), name.size());
  WriteBytes(archive_, data.data(), data.size());
  // This is kept apart from total_size_, so that CheckRoomFor ignores raw entries.
  raw_total_size_ += header.ExpandedSize;
}

void ArchiveWriter::Finish(std::optional<std::int32_t> totalSize) {
  // With no override, the AddEntry total is checked once more. With an override, the given value
  // is stored as it is.
  if (!totalSize) CheckRoomFor(0);
  header_.TotalSize =
      totalSize.value_or(static_cast<std::int32_t>(static_cast<std::uint32_t>(TotalSize())));
  // The header is rewritten at start_ and the position is restored, so the stream ends where the
  // last entry's data ended.
  const std::int64_t end = archive_.Position();
  archive_.SetPosition(start_);
  const auto bytes = EncodeArchiveHeader(header_);
  WriteBytes(archive_, bytes.data(), bytes.size());
  archive_.SetPosition(end);
}

}  // namespace vk::compress
