/*
 * Wraps an owned FileSystem and forwards every call to it unchanged, except GetDiskFreeSpace,
 * which a function given by the caller answers instead. Reads, writes, listings and drive queries
 * therefore all act on the wrapped file system, while space checks see whatever the function
 * reports. The wrapper keeps no state of its own beyond its two members.
 */
#pragma once
// File functions that do what others do, but report the free space a
// function gives: the plan's run writes into a scratch copy of the
// machine, and its space checks must see the real drives.

#include <functional>
#include <memory>

#include "platform/files/file_system.h"

namespace vk::unattended {

class BorrowedFreeSpace : public platform::FileSystem {
 public:
  using SpaceOf = std::function<std::int64_t(std::string_view path)>;
  // Takes ownership of files, which must not be null, since every forwarded call dereferences it.
  BorrowedFreeSpace(std::unique_ptr<platform::FileSystem> files, SpaceOf spaceOf)
      : files_(std::move(files)), spaceOf_(std::move(spaceOf)) {}

  // Never reaches files_, so the wrapped file system's own free space is not consulted.
  std::int64_t GetDiskFreeSpace(std::string_view path) override { return spaceOf_(path); }

  // Reports the wrapped file system's last error; GetDiskFreeSpace does not touch files_, so after
  // it this still reflects the last forwarded call.
  std::int32_t GetLastError() override { return files_->GetLastError(); }
  std::unique_ptr<platform::File> OpenFile(std::string_view path, platform::FileAccess access,
                                           platform::FileCreation creation) override {
    return files_->OpenFile(path, access, creation);
  }
  bool GetFileStamp(std::string_view path, platform::FileStamp& stamp) override {
    return files_->GetFileStamp(path, stamp);
  }
  bool FileExists(std::string_view path) override { return files_->FileExists(path); }
  bool DirectoryExists(std::string_view path) override { return files_->DirectoryExists(path); }
  bool CopyFile(std::string_view from, std::string_view to,
                platform::ExistingTarget existing) override {
    return files_->CopyFile(from, to, existing);
  }
  bool MoveFile(std::string_view from, std::string_view to,
                platform::ExistingTarget existing) override {
    return files_->MoveFile(from, to, existing);
  }
  bool ReplaceFile(std::string_view replaced, std::string_view replacement) override {
    return files_->ReplaceFile(replaced, replacement);
  }
  bool DeleteFile(std::string_view path) override { return files_->DeleteFile(path); }
  bool RemoveDirectory(std::string_view path) override { return files_->RemoveDirectory(path); }
  bool CreateDirectories(std::string_view path) override { return files_->CreateDirectories(path); }
  bool ListDirectory(std::string_view path, std::vector<platform::FolderEntry>& entries) override {
    return files_->ListDirectory(path, entries);
  }
  std::uint32_t GetFileAttributes(std::string_view path) override {
    return files_->GetFileAttributes(path);
  }
  bool SetFileAttributes(std::string_view path, std::uint32_t attributes) override {
    return files_->SetFileAttributes(path, attributes);
  }
  bool SetFileDosTime(std::string_view path, std::uint16_t dosDate, std::uint16_t dosTime) override {
    return files_->SetFileDosTime(path, dosDate, dosTime);
  }
  std::uint32_t GetLogicalDrives() override { return files_->GetLogicalDrives(); }
  std::string GetCurrentDirectory() override { return files_->GetCurrentDirectory(); }
  std::string GetWindowsDirectory() override { return files_->GetWindowsDirectory(); }

 private:
  std::unique_ptr<platform::FileSystem> files_;
  // Called with the path exactly as GetDiskFreeSpace receives it, and its result is returned
  // unchanged.
  SpaceOf spaceOf_;
};

}  // namespace vk::unattended
