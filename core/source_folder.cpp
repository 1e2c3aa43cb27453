#include "core/source_folder.h"

#include "platform/base/windows_path.h"

namespace vk::core {

std::string SourceFolderOf(const std::string& programPath) {
  std::string folder(
      platform::FolderPart(programPath, platform::PathSeparators::kBackslashColon));
  // The last backslash goes, unless it follows the drive's colon or another
  // backslash; the folder then gets exactly one again.
  if (folder.size() >= 2 && folder.back() == '\\' && folder[folder.size() - 2] != ':' &&
      folder[folder.size() - 2] != '\\') {
    folder.pop_back();
  }
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

}  // namespace vk::core
