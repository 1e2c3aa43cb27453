#pragma once
// Whether setup can expand a file from its archive: the archive opens, it
// holds the entry setup asks for, and the entry's data expand to their
// checksum. Nothing is written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk::platform {
class FileSystem;
class TStream;
}  // namespace vk::platform

namespace vk::media {

struct EntryCheck {
  bool found = false;
  std::int32_t expandedSize = 0;  // of the entry setup would write last
  // Why setup's expander fails on the archive; empty when it does not.
  std::string failure;
  std::vector<std::string> names;  // the entries met on the way
  // The walk ended at the archive's TotalSize before an entry of the name.
  bool stoppedBefore = false;
};

enum class EntryData {
  kExpand,  // expand the entry's data and test their checksum
  kSkip,    // read only the headers
};

// Walks the archive as setup's expander does when asked for one name:
// names compared without regard to case, the walk ending once the archive
// header's TotalSize is written, every matching entry expanded. The data go
// nowhere; stored entries, whose sum setup does not test, are tested too.
EntryCheck CheckArchiveEntry(platform::FileSystem& files, platform::TStream& archive,
                             std::string_view name, EntryData data = EntryData::kExpand);

}  // namespace vk::media
