#pragma once
// File functions on files held in memory, so that a test can run with no
// host disk at all. They keep Windows's rules: drive letters (C: unless
// others are given), "\" or "/" between names, names matched without
// regard to case and kept in the case first given, read-only honoured.
// Changes are stamped by a clock of the file system's own, which moves on
// with every change.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"

namespace vk::testing {

class MemoryFileSystem : public platform::FileSystem {
 public:
  // drives: the letters of the drives, each an empty root ("CD").
  explicit MemoryFileSystem(std::string_view drives = "C");
  ~MemoryFileSystem() override;

  // Puts a file with the given bytes, creating its folders; for setting up
  // a test. False when the path names no place for a file.
  bool PutFile(std::string_view path, std::string_view bytes);
  // The bytes of a file; no value when there is none.
  std::optional<std::string> Content(std::string_view path);

  // What GetDiskFreeSpace answers for every drive; writes do not use it up.
  std::int64_t freeSpace = std::int64_t{1} << 30;
  // What GetCurrentDirectory answers.
  std::string currentDirectory;

  std::int32_t GetLastError() override { return lastError_; }
  std::unique_ptr<platform::File> OpenFile(std::string_view path, platform::FileAccess access,
                                           platform::FileCreation creation) override;
  bool GetFileStamp(std::string_view path, platform::FileStamp& stamp) override;
  bool FileExists(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  bool CopyFile(std::string_view from, std::string_view to,
                platform::ExistingTarget existing) override;
  bool MoveFile(std::string_view from, std::string_view to,
                platform::ExistingTarget existing) override;
  bool ReplaceFile(std::string_view replaced, std::string_view replacement) override;
  bool DeleteFile(std::string_view path) override;
  bool RemoveDirectory(std::string_view path) override;
  bool CreateDirectories(std::string_view path) override;
  bool ListDirectory(std::string_view path, std::vector<platform::FolderEntry>& entries) override;
  std::uint32_t GetFileAttributes(std::string_view path) override;
  bool SetFileAttributes(std::string_view path, std::uint32_t attributes) override;
  bool SetFileDosTime(std::string_view path, std::uint16_t dosDate, std::uint16_t dosTime) override;
  std::int64_t GetDiskFreeSpace(std::string_view path) override;
  std::uint32_t GetLogicalDrives() override;
  std::string GetCurrentDirectory() override;
  std::string GetWindowsDirectory() override;

 private:
  struct Node;
  class MemoryFile;
  // Where a path leads: its folder, its own name, and the node there.
  struct Place {
    std::shared_ptr<Node> folder;  // null for a drive's root
    std::string name;
    std::shared_ptr<Node> node;    // null when nothing is there
  };

  std::optional<Place> Locate(std::string_view path);
  std::shared_ptr<Node> NewNode(bool directory);
  void Touch(Node& node);
  bool Succeed();
  bool Fail(std::int32_t error);
  std::nullptr_t Refuse(std::int32_t error);

  std::map<char, std::shared_ptr<Node>> drives_;
  std::uint64_t nextIndex_ = 1;
  std::int64_t clock_;
  std::int32_t lastError_ = platform::ERROR_SUCCESS;
};

}  // namespace vk::testing
