/*
 * Maps Windows-style relative paths onto one host folder. Existing names are resolved without
 * regard to case, and host names are converted from UTF-8.
 */
#include "media/folder_files.h"

#include "platform/base/code_page.h"
#include "platform/files/case_insensitive_path.h"

namespace vk::media {

FolderFiles::FolderFiles(std::filesystem::path folder)
    : folder_(std::move(folder)), files_(platform::MakeHostFileSystem(*this)) {}

std::optional<std::filesystem::path> FolderFiles::ToHost(std::string_view path) const {
  // A colon as the second character marks a drive letter, which has no place below the folder.
  if (path.size() >= 2 && path[1] == ':') return std::nullopt;
  // A NUL would cut the name short at the operating system.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  return platform::ResolveIgnoringCase(folder_, path);
}

std::string FolderFiles::FromHostName(std::string_view hostName) const {
  return platform::FromUtf8(hostName);
}

std::optional<std::filesystem::path> FolderFiles::VolumeFolder(std::string_view path) const {
  // Every accepted path lies in the one folder, so that folder is returned for any path ToHost
  // accepts.
  if (!ToHost(path)) return std::nullopt;
  return folder_;
}

}  // namespace vk::media
