/*
 * Maps the Windows-style paths given on the command line to host paths, and supplies a file system
 * that resolves paths through this mapping. ToHost converts from Windows-1252, turns backslashes
 * into slashes and joins relative names to the current folder. VolumeFolder climbs from that
 * result to the nearest folder that exists.
 */
#include "tools/vk/host_path_files.h"

#include <system_error>

#include "platform/base/code_page.h"
#include "platform/base/windows_path.h"

namespace vk::cli {
namespace fs = std::filesystem;

HostPathFiles::HostPathFiles(fs::path currentFolder)
    : currentFolder_(std::move(currentFolder)), files_(platform::MakeHostFileSystem(*this)) {}

std::optional<fs::path> HostPathFiles::ToHost(std::string_view path) const {
  if (path.empty() || platform::HasDriveLetter(path)) return std::nullopt;
  std::string host = platform::ToUtf8(path);
  // A NUL would cut the name short at the operating system.
  if (host.find('\0') != std::string::npos) return std::nullopt;
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  if (host.front() == '/') return fs::path(host);
  return currentFolder_ / host;
}

std::optional<fs::path> HostPathFiles::VolumeFolder(std::string_view path) const {
  auto folder = ToHost(path);
  if (!folder) return std::nullopt;
  std::error_code error;
  // The loop climbs one level per step: with /tmp existing and /tmp/x missing, /tmp/x/y gives
  // /tmp. A root that is no folder is its own parent and gives none.
  while (!folder->empty() && !fs::is_directory(*folder, error)) {
    fs::path parent = folder->parent_path();
    if (parent == *folder) return std::nullopt;
    *folder = parent;
  }
  if (folder->empty()) return std::nullopt;
  return folder;
}

}  // namespace vk::cli
