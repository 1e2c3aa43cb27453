#pragma once
// The file functions the program asks of Windows, taking Windows paths. They
// are the one way to the disk for the program, the expander, the INI access,
// the streams and the toolkit, so a test can put files of its own (in
// memory, or failing on purpose) under all of them.
//
// Like the Windows functions they report failure by their result, never by
// an exception, and leave the reason (a Windows error code, file_error.h)
// for GetLastError. Every call sets it, a successful one to ERROR_SUCCESS.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/windows_error.h"

namespace vk::platform {

class PathMap;

// File attribute bits as GetFileAttributesA returns them.
enum FileAttribute : std::uint32_t {
  kAttributeReadOnly = 0x01,
  kAttributeHidden = 0x02,
  kAttributeSystem = 0x04,
  kAttributeDirectory = 0x10,
  kAttributeArchive = 0x20,
  kAttributeNormal = 0x80,
};
inline constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

enum class ExistingTarget { kReplace, kKeep };

enum class FileAccess { kRead, kWrite, kReadWrite };
// What CreateFileA does about the file's existence.
enum class FileCreation {
  kOpenExisting,  // OPEN_EXISTING: the file must exist
  kCreateAlways,  // CREATE_ALWAYS: a new file, or the existing one emptied
  kCreateNew,     // CREATE_NEW: a new file; fails with ERROR_FILE_EXISTS
};

enum class SeekOrigin { kBeginning, kCurrent, kEnd };

// Who a file is and how it stood at its last change, as
// GetFileInformationByHandle tells it: two equal stamps of one path mean
// that no writer changed or replaced the file in between.
struct FileStamp {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;  // the file on its volume
  std::int64_t size = 0;
  std::int64_t modified = 0;  // the last write, nanoseconds since 1970 (UTC)
  std::int64_t changed = 0;   // the last change of the data or the attributes
  bool operator==(const FileStamp&) const = default;
};

// One entry of a folder, as FindFirstFileA and FindNextFileA give it.
struct FolderEntry {
  std::string name;  // Windows-1252, in the case it has on the disk
  bool directory = false;
};

// An open file: the handle CreateFileA returns, closed when destroyed. Its
// calls set the GetLastError of the file functions that opened it, which
// must outlive it.
class File {
 public:
  virtual ~File() = default;
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // ReadFile: up to count bytes from the position, which moves past them;
  // done is how many, fewer only at the end of the file.
  virtual bool Read(void* buffer, std::size_t count, std::size_t& done) = 0;
  // WriteFile: all count bytes at the position, which moves past them. On
  // failure some of them may be in the file.
  virtual bool Write(const void* buffer, std::size_t count) = 0;
  // All count bytes at offset, in one write where the system allows it;
  // the position does not move.
  virtual bool WriteAt(std::int64_t offset, const void* buffer, std::size_t count) = 0;
  // SetFilePointerEx: the new position. Only a position before the start
  // fails (ERROR_NEGATIVE_SEEK), and leaves the position where it was.
  virtual bool Seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) = 0;
  // The file ends at size (SetFilePointerEx and SetEndOfFile).
  virtual bool Truncate(std::int64_t size) = 0;
  virtual bool GetStamp(FileStamp& stamp) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The reason the last call failed; ERROR_SUCCESS after a call that did not.
  virtual std::int32_t GetLastError() = 0;

  // CreateFileA. Null on failure. A folder is not opened, and a read-only
  // file is not opened for writing (ERROR_ACCESS_DENIED), also for root.
  // kCreateAlways and kCreateNew need write access.
  virtual std::unique_ptr<File> OpenFile(std::string_view path, FileAccess access,
                                         FileCreation creation) = 0;
  // The stamp of the file or folder a path names.
  virtual bool GetFileStamp(std::string_view path, FileStamp& stamp) = 0;

  virtual bool FileExists(std::string_view path) = 0;
  virtual bool DirectoryExists(std::string_view path) = 0;
  // CopyFileA: kKeep fails when the target exists.
  virtual bool CopyFile(std::string_view from, std::string_view to, ExistingTarget existing) = 0;
  // MoveFileExA: with kReplace an existing file at the target is replaced
  // (not a read-only one), with kKeep the call fails (ERROR_ALREADY_EXISTS).
  virtual bool MoveFile(std::string_view from, std::string_view to, ExistingTarget existing) = 0;
  // ReplaceFileA: replacement takes the place of the existing file
  // replaced and keeps its permissions; where replaced is a symbolic link,
  // the file it names is replaced and the link stays.
  virtual bool ReplaceFile(std::string_view replaced, std::string_view replacement) = 0;
  virtual bool DeleteFile(std::string_view path) = 0;
  // Removes an empty folder.
  virtual bool RemoveDirectory(std::string_view path) = 0;
  // Creates the folder and its missing parents; true when it exists after.
  virtual bool CreateDirectories(std::string_view path) = 0;
  // The entries of a folder, without "." and "..", in no set order.
  virtual bool ListDirectory(std::string_view path, std::vector<FolderEntry>& entries) = 0;
  virtual std::uint32_t GetFileAttributes(std::string_view path) = 0;
  virtual bool SetFileAttributes(std::string_view path, std::uint32_t attributes) = 0;
  // Sets the modification time from an MS-DOS date and time, read as local time.
  virtual bool SetFileDosTime(std::string_view path, std::uint16_t dosDate, std::uint16_t dosTime) = 0;
  // GetDiskFreeSpaceA in 64 bits: free bytes of the drive a path is on
  // ("C:\", "C:\any\folder"), -1 for an unmapped or unreadable drive.
  virtual std::int64_t GetDiskFreeSpace(std::string_view path) = 0;
  // GetLogicalDrives: bit 0 for A:, bit 1 for B:, and so on; 0 where the
  // paths have no drives.
  virtual std::uint32_t GetLogicalDrives() = 0;
  // GetCurrentDirectoryA; empty when the current folder has no path here.
  virtual std::string GetCurrentDirectory() = 0;
  // GetWindowsDirectoryA.
  virtual std::string GetWindowsDirectory() = 0;
};

// The real file functions on the host, on the files that paths name
// through the map (for the program: the machine's drives). The map must
// outlive the file functions.
std::unique_ptr<FileSystem> MakeHostFileSystem(const PathMap& paths);

}  // namespace vk::platform
