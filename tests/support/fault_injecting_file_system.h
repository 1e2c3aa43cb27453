#pragma once
// A wrapper of any file functions that passes every call on, counts the
// calls of each kind, and fails the one a test chooses: the Nth call of a
// kind with a disk-full, I/O or missing-file error, once or from then on.
// A test loops over every fault point of a piece of work by failing call
// 1, 2, ... until no fault is hit any more:
//
//   for (int n = 1;; ++n) {
//     files.FailCall(FileCall::kAny, n, Fault::kIoError);
//     RunTheWork(files);  // must end in the error the work defines
//     if (files.FaultsInjected() == 0) break;
//   }
//
// A failed call does nothing and returns what the function returns on
// failure, with the fault's error for GetLastError. The answers of the
// mapping (drives, current and Windows folder), GetLastError and seeking
// touch no disk and never fail. It also keeps what the expander's tests
// watch: the folders created and the free-space queries, and can fix the
// free space it answers, for all drives or drive by drive.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_system.h"

namespace vk::testing {

// The kinds of calls, each counted apart.
enum class FileCall {
  kOpen,           // OpenFile
  kRead,           // File::Read
  kWrite,          // File::Write, File::WriteAt
  kTruncate,       // File::Truncate
  kStamp,          // File::GetStamp, GetFileStamp
  kExists,         // FileExists, DirectoryExists
  kCopy,           // CopyFile
  kMove,           // MoveFile, ReplaceFile
  kDelete,         // DeleteFile
  kCreateFolder,   // CreateDirectories
  kRemoveFolder,   // RemoveDirectory
  kList,           // ListDirectory
  kGetAttributes,  // GetFileAttributes
  kSetAttributes,  // SetFileAttributes
  kSetTime,        // SetFileDosTime
  kFreeSpace,      // GetDiskFreeSpace
  kAny,            // every call of the kinds above
};

enum class Fault {
  kDiskFull,     // ERROR_DISK_FULL
  kIoError,      // ERROR_IO_DEVICE
  kMissingFile,  // ERROR_FILE_NOT_FOUND
  // The process kills itself with SIGKILL before the call does anything,
  // as a kill at that moment would; for tests that run the work in a
  // child process and look at what it left.
  kKill,
};

enum class FaultRepeat { kOnce, kFromThenOn };

std::int32_t ErrorOf(Fault fault);

class FaultInjectingFileSystem : public platform::FileSystem {
 public:
  // inner must outlive the wrapper and the files opened through it.
  explicit FaultInjectingFileSystem(platform::FileSystem& inner);
  ~FaultInjectingFileSystem() override;

  // Fails the nth call of kind counted from now (1 is the next one), and
  // with kFromThenOn every later one of that kind too. Replaces an earlier
  // choice and counts the faults injected from zero again.
  void FailCall(FileCall kind, int nth, Fault fault, FaultRepeat repeat = FaultRepeat::kOnce);
  // Lets every call through again.
  void StopFailing();
  // Calls of a kind since the wrapper was made.
  int Calls(FileCall kind) const;
  // Faults injected since the last FailCall.
  int FaultsInjected() const { return faultsInjected_; }

  // What GetDiskFreeSpace answers instead of the inner file functions.
  std::optional<std::int64_t> freeSpace;
  // What GetDiskFreeSpace answers for the paths on one drive (letter in
  // either case): the answers in turn, one a query, the last one from then
  // on. Before freeSpace, which answers for the other drives.
  void SetFreeSpace(char drive, std::vector<std::int64_t> answers);
  // Every CreateDirectories and GetDiskFreeSpace path, in order.
  std::vector<std::string> createdFolders;
  std::vector<std::string> freeSpaceQueries;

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
  class WrappedFile;

  // Counts a call of kind; true when it is to fail, with the error noted.
  bool Due(FileCall kind);
  // Notes the inner file functions' error and passes their result on.
  template <typename Result>
  Result Pass(Result result) {
    lastError_ = inner_.GetLastError();
    return result;
  }

  struct Plan {
    FileCall kind = FileCall::kAny;
    int at = 0;  // the count of that kind at which to fail; 0: never
    Fault fault = Fault::kIoError;
    FaultRepeat repeat = FaultRepeat::kOnce;
  };

  platform::FileSystem& inner_;
  std::map<char, std::deque<std::int64_t>> driveFreeSpace_;
  std::array<int, static_cast<std::size_t>(FileCall::kAny) + 1> calls_{};
  Plan plan_;
  int faultsInjected_ = 0;
  std::int32_t lastError_ = platform::ERROR_SUCCESS;
};

}  // namespace vk::testing
