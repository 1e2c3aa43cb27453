/*
 * Decides from the text alone, without the file system, whether a path named by setup.inf stays
 * within a folder, and raises EUnsafePath when it does not or when its log entry is too long.
 */
#include "install/target_paths.h"

#include "platform/base/windows_path.h"
#include "platform/files/ini_file.h"

namespace vk::install {

bool LiesWithin(std::string_view path, std::string_view folder) {
  constexpr auto kSeparators = platform::PathSeparators::kBackslashSlash;
  // Case matters: folder "C:\App" accepts "C:\App\x" but rejects "C:\Apps\x", whose rest "s\x" has
  // no leading separator, and "c:\app\x".
  if (!path.starts_with(folder)) return false;
  std::string_view rest = path.substr(folder.size());
  if (rest.empty()) return true;
  const bool folderEnds = !folder.empty() && platform::IsPathSeparator(folder.back(), kSeparators);
  if (!folderEnds && !platform::IsPathSeparator(rest.front(), kSeparators)) return false;
  if (rest.find(':') != std::string_view::npos) return false;
  for (std::string_view part : platform::PathParts(rest, kSeparators)) {
    if (part == "." || part == "..") return false;
  }
  return true;
}

void CheckTargetPath(std::string_view path, std::string_view folder, std::string_view logEntry) {
  if (!LiesWithin(path, folder)) {
    throw EUnsafePath("setup.inf names a place outside the target folder " + std::string(folder) +
                      ": " + std::string(path));
  }
  if (logEntry.size() > platform::kMaximumIniValueLength) {
    throw EUnsafePath("setup.inf names a path too long for the uninstall log: " +
                      std::string(path));
  }
}

}  // namespace vk::install
