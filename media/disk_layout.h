#pragma once
// How a medium's files lie in host folders: all in one folder, or one
// folder per disk ("disk1", "disk2", ...) as they go onto floppies. Disk 1
// holds setup, setup.inf and every file besides the data volumes, and the
// first volume; disk N holds volume N.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vk::media {

enum class DiskLayout { kOneFolder, kFolderPerDisk };

// "disk" followed by the number.
std::string DiskFolderName(std::int32_t disk);

// The host folder of disk N of a medium laid out in folder medium.
std::filesystem::path DiskFolder(const std::filesystem::path& medium, DiskLayout layout,
                                 std::int32_t disk);

}  // namespace vk::media
