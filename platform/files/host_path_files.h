#pragma once
// The file functions over host paths, for what works on the host's own
// files: the machine's drives.ini, tools that people run on the host (vk
// archive, vk ini) and the toolkit without a machine. A path that starts
// with a separator is absolute; any other is relative to the current
// folder given at construction (the process's own when none is given).
//
// How the paths are written is chosen at construction:
// - kHostBytes: a path is the host's bytes as they are, "/" between
//   folders; listed names come back as the host spells them.
// - kWindows1252: a path is written as Windows texts are, Windows-1252 with
//   "\" or "/" between folders; a drive letter names nothing.

#include <filesystem>
#include <memory>

#include "platform/files/file_system.h"
#include "platform/files/path_map.h"

namespace vk::platform {

enum class HostPathText { kHostBytes, kWindows1252 };

class HostPathFiles : public PathMap {
 public:
  explicit HostPathFiles(std::filesystem::path currentFolder = {},
                         HostPathText text = HostPathText::kHostBytes);
  HostPathFiles(const HostPathFiles&) = delete;
  HostPathFiles& operator=(const HostPathFiles&) = delete;

  FileSystem& Files() { return *files_; }

  std::optional<std::filesystem::path> ToHost(std::string_view path) const override;
  std::string FromHostName(std::string_view hostName) const override;
  // The nearest folder of the path that exists.
  std::optional<std::filesystem::path> VolumeFolder(std::string_view path) const override;
  std::uint32_t LogicalDrives() const override { return 0; }
  std::optional<std::string> CurrentDirectory() const override;
  std::string WindowsDirectory() const override { return {}; }

 private:
  std::filesystem::path currentFolder_;
  HostPathText text_;
  std::unique_ptr<FileSystem> files_;
};

}  // namespace vk::platform
