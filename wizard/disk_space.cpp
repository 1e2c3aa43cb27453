/*
 * Free functions behind the wizard's space checks. The free space is asked of the file system anew
 * on each call, and the need adds up with saturation so it never wraps.
 */
#include "wizard/disk_space.h"

#include "core/rounding.h"
#include "core/saturated_sum.h"
#include "platform/files/file_system.h"

namespace vk::wizard {

std::int64_t FreeSpaceOf(platform::FileSystem& files, int driveNumber) {
  if (driveNumber < 1 || driveNumber > 26) return -1;
  const std::string root = std::string(1, static_cast<char>('A' + driveNumber - 1)) + ":\\";
  return files.GetDiskFreeSpace(root);
}

std::int32_t NeedOf(const core::SetupDescription& description, const ComponentFlags& components) {
  std::int32_t need = description.CompressionSize;
  for (int k = 0; k < core::kOptionCount; ++k) {
    if (components[k]) need = core::AddSaturated(need, description.Options[k].space);
  }
  return need;
}

std::string KilobyteText(std::int64_t bytes) {
  // Example: 1536 bytes are 1.5 kB and round to 2, and 2560 bytes are 2.5 kB and also round to 2.
  return std::to_string(core::RoundHalfEven(bytes, 1024));
}

std::string SpaceWarningCaption(std::string_view drive, std::string_view text, CaptionJoin join) {
  std::string caption(drive);
  if (join == CaptionJoin::kWithBlank) caption += ' ';
  caption += text;
  return caption;
}

}  // namespace vk::wizard
