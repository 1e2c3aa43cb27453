#include "unattended/medium_view.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/data_volume.h"

namespace vk::unattended {

namespace fs = std::filesystem;

namespace {

// A folder of its own under the host's temporary folder, never a
// predictable name.
fs::path MakeScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "vk-install-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw fs::filesystem_error("cannot make a scratch folder", fs::path(pattern),
                               std::error_code(errno, std::generic_category()));
  return pattern;
}

void LinkEntries(const fs::path& from, const fs::path& into, bool volumesOnly) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    if (volumesOnly && core::VolumeNumberOf(name) == 0) continue;
    std::error_code exists;
    if (fs::exists(fs::symlink_status(into / name, exists))) continue;
    fs::create_symlink(fs::absolute(entry.path()), into / name);
  }
}

}  // namespace

MediumView::MediumView(const fs::path& firstDisk) : folder_(MakeScratchFolder()) {
  try {
    LinkEntries(firstDisk, folder_, false);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    throw;
  }
}

MediumView::~MediumView() {
  // Only links and the folder: remove_all does not follow links.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void MediumView::AddVolumesOf(const fs::path& disk) { LinkEntries(disk, folder_, true); }

}  // namespace vk::unattended
