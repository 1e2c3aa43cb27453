/*
 * Walks an archive's entries header by header with the TArchiver setup uses. Data of entries that
 * do not match is skipped by seeking, and data of matching entries is expanded into a SummingSink
 * that only counts and sums the bytes. Any platform::Exception raised along the way becomes the
 * failure text, so callers read one EntryCheck instead of catching.
 */
#include "media/archive_check.h"

#include "compress/archive_exceptions.h"
#include "compress/archive_format.h"
#include "compress/archiver.h"
#include "compress/summing_sink.h"
#include "platform/base/windows_case.h"
#include "platform/files/stream.h"

namespace vk::media {

using compress::MethodKind;
using compress::SummingSink;
using platform::SeekOrigin;

EntryCheck CheckArchiveEntry(platform::FileSystem& files, platform::TStream& archive,
                             std::string_view name, EntryData data) {
  EntryCheck check;
  compress::TArchiver archiver(files);
  try {
    const compress::ArchiveHeader header = compress::ReadArchiveHeader(archive);
    // This is called for the header's compression id only; its result is not kept.
    archiver.MethodKindOf(header.CompressID);
    std::int64_t total = 0;
    compress::EntryHeader entry;
    std::string entryName;
    while (compress::ReadEntryHeader(archive, entry, entryName)) {
      // The total counts only the expanded sizes of matching entries, so the walk stops once
      // matched data reaches the header's TotalSize. An entry met after that point is flagged when
      // it carries the asked name.
      if (total >= header.TotalSize) {
        check.stoppedBefore = check.stoppedBefore || platform::EqualIgnoringCase(entryName, name);
        break;
      }
      compress::CheckEntryHeader(entry);
      check.names.push_back(entryName);
      if (!platform::EqualIgnoringCase(entryName, name)) {
        archive.Seek(entry.CompressedSize, SeekOrigin::kCurrent);
        continue;
      }
      // Method kinds at or above mkCustom are reported as an unrecognized compression method.
      if (entry.MethodKind >= static_cast<std::uint8_t>(MethodKind::mkCustom)) {
        throw compress::EUnrecognizedCompressionMethod();
      }
      const auto kind = static_cast<MethodKind>(entry.MethodKind);
      check.found = true;
      check.expandedSize = entry.ExpandedSize;
      // The size is added before the skip test, so a kSkip walk stops at TotalSize just where an
      // expanding walk would.
      total += entry.ExpandedSize;
      if (data == EntryData::kSkip) {
        archive.Seek(entry.CompressedSize, SeekOrigin::kCurrent);
        continue;
      }
      SummingSink sink;
      archiver.ExpandEntry(sink, archive, entry.CompressedSize, entry.ExpandedSize, kind,
                           header.CompressID, entry.Checksum, entry.Locked());
      if (sink.size != entry.ExpandedSize) {
        check.failure = "the entry " + entryName + " expands to " + std::to_string(sink.size) +
                        " bytes instead of " + std::to_string(entry.ExpandedSize);
        return check;
      }
      // Only stored entries get the sum test here; for other kinds the checksum is handed to
      // ExpandEntry instead.
      if (kind == MethodKind::mkStored && sink.sum != entry.Checksum) {
        check.failure = "the stored entry " + entryName + " fails its checksum";
        return check;
      }
    }
  } catch (const platform::Exception& error) {
    check.failure = error.what();
  }
  return check;
}

}  // namespace vk::media
