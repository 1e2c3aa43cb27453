/*
 * Maps the paths callers write to host paths, for a PathMap that has no drive letters and no
 * Windows folder, and owns the FileSystem built over it. In kWindows1252 mode a path is converted
 * to UTF-8 with each backslash made '/', and listed names are converted back from UTF-8. In
 * kHostBytes mode both directions pass the text unchanged.
 */
#include "platform/files/host_path_files.h"

#include <system_error>

#include "platform/base/code_page.h"
#include "platform/base/windows_path.h"

namespace vk::platform {
namespace fs = std::filesystem;

HostPathFiles::HostPathFiles(fs::path currentFolder, HostPathText text)
    : currentFolder_(std::move(currentFolder)), text_(text), files_(MakeHostFileSystem(*this)) {}

std::optional<fs::path> HostPathFiles::ToHost(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  std::string host(path);
  if (text_ == HostPathText::kWindows1252) {
    // A drive letter names nothing here, so "C:\a.ini" maps to no host path.
    if (HasDriveLetter(path)) return std::nullopt;
    host = ToUtf8(path);
    for (char& c : host) {
      if (c == '\\') c = '/';
    }
  }
  // A NUL would cut the name short at the operating system.
  if (host.find('\0') != std::string::npos) return std::nullopt;
  // With no current folder given, a relative path stays relative and resolves against the
  // process's working directory.
  if (host.front() == '/' || currentFolder_.empty()) return fs::path(host);
  return currentFolder_ / host;
}

std::string HostPathFiles::FromHostName(std::string_view hostName) const {
  return text_ == HostPathText::kWindows1252 ? FromUtf8(hostName) : std::string(hostName);
}

std::optional<fs::path> HostPathFiles::VolumeFolder(std::string_view path) const {
  auto folder = ToHost(path);
  if (!folder) return std::nullopt;
  std::error_code error;
  if (folder->is_relative()) *folder = fs::absolute(*folder, error);
  // Climbs to the nearest folder that exists: "/data/new/a.ini" with only /data present gives
  // /data. The parent of the root is the root itself, which ends the climb.
  while (!folder->empty() && !fs::is_directory(*folder, error)) {
    fs::path parent = folder->parent_path();
    if (parent == *folder) return std::nullopt;
    *folder = parent;
  }
  if (folder->empty()) return std::nullopt;
  return folder;
}

std::optional<std::string> HostPathFiles::CurrentDirectory() const {
  std::error_code error;
  // current_path reports its failure through error, and then there is no answer.
  const fs::path current = currentFolder_.empty() ? fs::current_path(error) : currentFolder_;
  if (error) return std::nullopt;
  return FromHostName(current.string());
}

}  // namespace vk::platform
