/*
 * Builds the medium's scratch folder from absolute symlinks. The constructor links every entry of
 * the first disk, and AddVolumesOf links only the data volumes of a later disk; a name already
 * present keeps its link.
 */
#include "unattended/medium_view.h"

#include <string>
#include <system_error>

#include "core/data_volume.h"

namespace vk::unattended {

namespace fs = std::filesystem;

namespace {

enum class Linked { kEverything, kVolumesOnly };

void LinkEntries(const fs::path& from, const fs::path& into, Linked linked) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    // A VolumeNumberOf of 0 marks a name that is not a data volume.
    if (linked == Linked::kVolumesOnly && core::VolumeNumberOf(name) == 0) continue;
    std::error_code exists;
    // symlink_status makes a dangling link count as present.
    if (fs::exists(fs::symlink_status(into / name, exists))) continue;
    fs::create_symlink(fs::absolute(entry.path()), into / name);
  }
}

}  // namespace

MediumView::MediumView(const fs::path& firstDisk) { LinkEntries(firstDisk, Folder(), Linked::kEverything); }

void MediumView::AddVolumesOf(const fs::path& disk) { LinkEntries(disk, Folder(), Linked::kVolumesOnly); }

}  // namespace vk::unattended
