/*
 * Maps a disk number to its host folder: the medium itself for one folder, otherwise a diskN
 * subfolder, so disk 2 goes to disk2.
 */
#include "media/disk_layout.h"

namespace vk::media {

std::string DiskFolderName(std::int32_t disk) { return "disk" + std::to_string(disk); }

std::filesystem::path DiskFolder(const std::filesystem::path& medium, DiskLayout layout,
                                 std::int32_t disk) {
  return layout == DiskLayout::kOneFolder ? medium : medium / DiskFolderName(disk);
}

}  // namespace vk::media
