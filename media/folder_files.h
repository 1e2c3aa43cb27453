#pragma once
// The file functions on the files below one host folder (a medium, a
// product), named by paths relative to it as Windows writes them
// ("bin\app.exe"). Existing names match without regard to case, as the
// machine matches a medium's names; new names keep the case given.

#include <filesystem>
#include <memory>

#include "platform/files/file_system.h"
#include "platform/files/path_map.h"

namespace vk::media {

class FolderFiles : public platform::PathMap {
 public:
  explicit FolderFiles(std::filesystem::path folder);
  FolderFiles(const FolderFiles&) = delete;
  FolderFiles& operator=(const FolderFiles&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  platform::FileSystem& Files() { return *files_; }

  // No value for a path with a drive letter or one that leaves the folder.
  std::optional<std::filesystem::path> ToHost(std::string_view path) const override;
  // Host names are UTF-8; these paths are Windows-1252.
  std::string FromHostName(std::string_view hostName) const override;
  std::optional<std::filesystem::path> VolumeFolder(std::string_view path) const override;
  std::uint32_t LogicalDrives() const override { return 0; }
  // The paths are relative to the folder; there is no current one.
  std::optional<std::string> CurrentDirectory() const override { return std::nullopt; }
  std::string WindowsDirectory() const override { return {}; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<platform::FileSystem> files_;
};

}  // namespace vk::media
