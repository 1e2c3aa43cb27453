/*
 * Converts the archive header and the entry header between structs and fixed little-endian byte
 * layouts, and reads and checks them from a stream. ReadArchiveHeader rewinds to the start and
 * rejects a wrong signature or archive type. ReadEntryHeader then reads one entry header and its
 * name at the stream's current position. CheckEntryHeader is kept apart so that callers reject
 * negative lengths and sizes where those would matter.
 */
#include "compress/archive_format.h"

#include <algorithm>
#include <vector>

#include "compress/archive_exceptions.h"

namespace vk::compress {
namespace {

// Writes the least significant byte first, whatever the host's byte order. The cast to unsigned
// keeps the shifts of negative values defined; Put<std::int32_t>(-2) writes FE FF FF FF.
template <typename T>
void Put(std::uint8_t* at, T value) {
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// This is Put's inverse: the bytes are assembled unsigned and then cast back, so FE FF FF FF read
// as std::int32_t gives -2.
template <typename T>
T Get(const std::uint8_t* at) {
  std::make_unsigned_t<T> bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bits = static_cast<std::make_unsigned_t<T>>(bits | (std::make_unsigned_t<T>{at[i]} << (8 * i)));
  }
  return static_cast<T>(bits);
}

}  // namespace

std::array<std::uint8_t, kArchiveHeaderSize> EncodeArchiveHeader(const ArchiveHeader& header) {
  std::array<std::uint8_t, kArchiveHeaderSize> bytes{};
  std::copy(header.Signature.begin(), header.Signature.end(), bytes.begin());
  // A shorter CompressID is padded with zero bytes, and one longer than 3 is cut to 3.
  for (std::size_t i = 0; i < 3; ++i) {
    bytes[5 + i] =
        i < header.CompressID.size() ? static_cast<std::uint8_t>(header.CompressID[i]) : 0;
  }
  Put<std::int32_t>(&bytes[8], header.TotalSize);
  bytes[12] = header.ArchiveType;
  std::copy(header.Reserved.begin(), header.Reserved.end(), bytes.begin() + 13);
  return bytes;
}

ArchiveHeader DecodeArchiveHeader(const std::array<std::uint8_t, kArchiveHeaderSize>& bytes) {
  ArchiveHeader header;
  std::copy(bytes.begin(), bytes.begin() + 5, header.Signature.begin());
  // Exactly three bytes are kept, padding included, so "LZ" encoded and decoded comes back as "LZ"
  // followed by a zero byte.
  header.CompressID.assign(reinterpret_cast<const char*>(&bytes[5]), 3);
  header.TotalSize = Get<std::int32_t>(&bytes[8]);
  header.ArchiveType = bytes[12];
  std::copy(bytes.begin() + 13, bytes.end(), header.Reserved.begin());
  return header;
}

// The fields are packed with no gaps: 2+4+2+4+4 bytes, then the method byte at 16, the checksum at
// 17..20 and the lock flag at 21..24.
std::array<std::uint8_t, kEntryHeaderSize> EncodeEntryHeader(const EntryHeader& header) {
  std::array<std::uint8_t, kEntryHeaderSize> bytes{};
  Put<std::int16_t>(&bytes[0], header.NameLength);
  Put<std::uint32_t>(&bytes[2], header.FileDate);
  Put<std::uint16_t>(&bytes[6], header.FileAttr);
  Put<std::int32_t>(&bytes[8], header.ExpandedSize);
  Put<std::int32_t>(&bytes[12], header.CompressedSize);
  bytes[16] = header.MethodKind;
  Put<std::uint32_t>(&bytes[17], header.Checksum);
  Put<std::int32_t>(&bytes[21], header.LockFlag);
  return bytes;
}

EntryHeader DecodeEntryHeader(const std::array<std::uint8_t, kEntryHeaderSize>& bytes) {
  EntryHeader header;
  header.NameLength = Get<std::int16_t>(&bytes[0]);
  header.FileDate = Get<std::uint32_t>(&bytes[2]);
  header.FileAttr = Get<std::uint16_t>(&bytes[6]);
  header.ExpandedSize = Get<std::int32_t>(&bytes[8]);
  header.CompressedSize = Get<std::int32_t>(&bytes[12]);
  header.MethodKind = bytes[16];
  header.Checksum = Get<std::uint32_t>(&bytes[17]);
  header.LockFlag = Get<std::int32_t>(&bytes[21]);
  return header;
}

ArchiveHeader ReadArchiveHeader(vk::platform::TStream& archive) {
  archive.SetPosition(0);
  std::array<std::uint8_t, kArchiveHeaderSize> bytes{};
  // Rewinding first means the header can be read at any point in the stream's life. A read shorter
  // than the header counts as a bad header.
  if (archive.Read(bytes.data(), kArchiveHeaderSize) != kArchiveHeaderSize) throw EInvalidHeader();
  ArchiveHeader header = DecodeArchiveHeader(bytes);
  if (header.Signature != kArchiveSignature) throw EInvalidHeader();
  if (header.ArchiveType != kMultiFileArchive) throw EInvalidHeaderArchiveType();
  return header;
}

bool ReadEntryHeader(vk::platform::TStream& archive, EntryHeader& header, std::string& name) {
  std::array<std::uint8_t, kEntryHeaderSize> bytes{};
  // A short read returns false without touching the caller's header or name. They are assigned
  // only after both reads succeed.
  if (archive.Read(bytes.data(), kEntryHeaderSize) != kEntryHeaderSize) return false;
  EntryHeader read = DecodeEntryHeader(bytes);
  // At most 32767 bytes: the name length is a 16-bit field. A negative
  // length reads nothing; CheckEntryHeader rejects it where it matters.
  std::string readName(static_cast<std::size_t>(std::max<std::int16_t>(read.NameLength, 0)), '\0');
  const auto wanted = static_cast<std::int32_t>(readName.size());
  if (wanted > 0 && archive.Read(readName.data(), wanted) != wanted) return false;
  header = read;
  name = std::move(readName);
  return true;
}

void CheckEntryHeader(const EntryHeader& header) {
  if (header.NameLength < 0 || header.ExpandedSize < 0 || header.CompressedSize < 0) {
    throw EInvalidHeader();
  }
}

std::string_view MethodId(MethodKind kind) {
  switch (kind) {
    case MethodKind::mkStored:
      return "NON";
    case MethodKind::mkRLE:
      return "RLE";
    case MethodKind::mkLZH:
      return "LZH";
    case MethodKind::mkCustom:
      return "CUS";
  }
  // Reached only for a value that is not one of the four enumerators.
  return "?";
}

std::string DescribeMethodByte(std::uint8_t method) {
  // A byte above mkCustom is shown as "?" and its number, for example "?200".
  if (method <= static_cast<std::uint8_t>(MethodKind::mkCustom)) {
    return std::string(MethodId(static_cast<MethodKind>(method)));
  }
  return std::string("?").append(std::to_string(method));
}

}  // namespace vk::compress
