/*
 * Wraps an inner FileSystem so that each call first goes through Due, which counts it under its
 * kind and under kAny and decides from the plan whether it fails. It then goes through Pass, which
 * copies the inner GetLastError into lastError_ so the wrapper reports the same error. Files
 * opened through the wrapper are wrapped too and share its counters and plan, so a fault can land
 * inside a read or a write. GetDiskFreeSpace can answer from per-drive queues or a fixed value
 * before it asks the inner functions.
 */
#include "tests/support/fault_injecting_file_system.h"

#include <csignal>

#include "platform/base/windows_case.h"

namespace vk::testing {

using platform::ExistingTarget;
using platform::FileAccess;
using platform::FileCreation;
using platform::SeekOrigin;

// kKill has no error of its own, so it gets the I/O error.
std::int32_t ErrorOf(Fault fault) {
  switch (fault) {
    case Fault::kDiskFull: return platform::ERROR_DISK_FULL;
    case Fault::kIoError: return platform::ERROR_IO_DEVICE;
    case Fault::kMissingFile: return platform::ERROR_FILE_NOT_FOUND;
    case Fault::kKill: break;
  }
  return platform::ERROR_IO_DEVICE;
}

// An open file of the inner file functions whose calls count and may fail
// like those of the wrapper.
class FaultInjectingFileSystem::WrappedFile : public platform::File {
 public:
  WrappedFile(FaultInjectingFileSystem& files, std::unique_ptr<platform::File> inner)
      : files_(files), inner_(std::move(inner)) {}

  bool Read(void* buffer, std::size_t count, std::size_t& done) override {
    // done is zeroed first, so a failed read reports no bytes even when the inner file is never
    // called.
    done = 0;
    return !files_.Due(FileCall::kRead) && files_.Pass(inner_->Read(buffer, count, done));
  }
  bool Write(const void* buffer, std::size_t count) override {
    return !files_.Due(FileCall::kWrite) && files_.Pass(inner_->Write(buffer, count));
  }
  bool WriteAt(std::int64_t offset, const void* buffer, std::size_t count) override {
    return !files_.Due(FileCall::kWrite) && files_.Pass(inner_->WriteAt(offset, buffer, count));
  }
  bool Seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) override {
    // Seeking is only passed on; it is never counted or failed.
    return files_.Pass(inner_->Seek(offset, origin, position));
  }
  bool Truncate(std::int64_t size) override {
    return !files_.Due(FileCall::kTruncate) && files_.Pass(inner_->Truncate(size));
  }
  bool GetStamp(platform::FileStamp& stamp) override {
    return !files_.Due(FileCall::kStamp) && files_.Pass(inner_->GetStamp(stamp));
  }

 private:
  FaultInjectingFileSystem& files_;
  std::unique_ptr<platform::File> inner_;
};

FaultInjectingFileSystem::FaultInjectingFileSystem(platform::FileSystem& inner) : inner_(inner) {}

FaultInjectingFileSystem::~FaultInjectingFileSystem() = default;

void FaultInjectingFileSystem::FailCall(FileCall kind, int nth, Fault fault, FaultRepeat repeat) {
  // The plan stores an absolute count. For example, with 5 reads already made, FailCall(kRead, 2,
  // ...) sets at to 7, so the second read from now fails.
  plan_ = {kind, Calls(kind) + nth, fault, repeat};
  faultsInjected_ = 0;
}

// The default Plan has at 0, which Due treats as never, and faultsInjected_ is left as it was.
void FaultInjectingFileSystem::StopFailing() { plan_ = {}; }

int FaultInjectingFileSystem::Calls(FileCall kind) const {
  return calls_[static_cast<std::size_t>(kind)];
}

bool FaultInjectingFileSystem::Due(FileCall kind) {
  // Counts before deciding, so a failed call is counted like one that was passed on.
  ++calls_[static_cast<std::size_t>(kind)];
  ++calls_[static_cast<std::size_t>(FileCall::kAny)];
  // The plan applies only when at is set and its kind matches, or when the plan's kind is kAny, in
  // which case the kAny count is compared.
  if (plan_.at == 0 || (plan_.kind != kind && plan_.kind != FileCall::kAny)) return false;
  const int count = Calls(plan_.kind);
  // At count == at the call fails. Past at it fails only with kFromThenOn: with at 3, kOnce fails
  // the third call only, and kFromThenOn fails the third and every later one.
  if (count < plan_.at || (count > plan_.at && plan_.repeat == FaultRepeat::kOnce)) return false;
  // SIGKILL cannot be caught, so the process ends here before the call touches anything, and
  // neither faultsInjected_ nor lastError_ changes.
  if (plan_.fault == Fault::kKill) ::raise(SIGKILL);
  ++faultsInjected_;
  lastError_ = ErrorOf(plan_.fault);
  return true;
}

std::unique_ptr<platform::File> FaultInjectingFileSystem::OpenFile(std::string_view path,
                                                                   FileAccess access,
                                                                   FileCreation creation) {
  // A failed open returns null without asking the inner functions.
  if (Due(FileCall::kOpen)) return nullptr;
  auto file = Pass(inner_.OpenFile(path, access, creation));
  if (!file) return nullptr;
  // The wrapped file holds a reference to this wrapper, so it must not outlive it.
  return std::make_unique<WrappedFile>(*this, std::move(file));
}

bool FaultInjectingFileSystem::GetFileStamp(std::string_view path, platform::FileStamp& stamp) {
  return !Due(FileCall::kStamp) && Pass(inner_.GetFileStamp(path, stamp));
}

bool FaultInjectingFileSystem::FileExists(std::string_view path) {
  return !Due(FileCall::kExists) && Pass(inner_.FileExists(path));
}

bool FaultInjectingFileSystem::DirectoryExists(std::string_view path) {
  return !Due(FileCall::kExists) && Pass(inner_.DirectoryExists(path));
}

bool FaultInjectingFileSystem::CopyFile(std::string_view from, std::string_view to,
                                        ExistingTarget existing) {
  return !Due(FileCall::kCopy) && Pass(inner_.CopyFile(from, to, existing));
}

bool FaultInjectingFileSystem::MoveFile(std::string_view from, std::string_view to,
                                        ExistingTarget existing) {
  return !Due(FileCall::kMove) && Pass(inner_.MoveFile(from, to, existing));
}

bool FaultInjectingFileSystem::ReplaceFile(std::string_view replaced,
                                           std::string_view replacement) {
  // ReplaceFile counts as a move, so a kMove plan can hit either call.
  return !Due(FileCall::kMove) && Pass(inner_.ReplaceFile(replaced, replacement));
}

bool FaultInjectingFileSystem::DeleteFile(std::string_view path) {
  return !Due(FileCall::kDelete) && Pass(inner_.DeleteFile(path));
}

bool FaultInjectingFileSystem::RemoveDirectory(std::string_view path) {
  return !Due(FileCall::kRemoveFolder) && Pass(inner_.RemoveDirectory(path));
}

bool FaultInjectingFileSystem::CreateDirectories(std::string_view path) {
  // The path is recorded before Due, so a creation that fails is still listed.
  createdFolders.emplace_back(path);
  return !Due(FileCall::kCreateFolder) && Pass(inner_.CreateDirectories(path));
}

bool FaultInjectingFileSystem::ListDirectory(std::string_view path,
                                             std::vector<platform::FolderEntry>& entries) {
  // entries is emptied first, so a failed listing leaves it empty.
  entries.clear();
  return !Due(FileCall::kList) && Pass(inner_.ListDirectory(path, entries));
}

std::uint32_t FaultInjectingFileSystem::GetFileAttributes(std::string_view path) {
  if (Due(FileCall::kGetAttributes)) return platform::kInvalidFileAttributes;
  return Pass(inner_.GetFileAttributes(path));
}

bool FaultInjectingFileSystem::SetFileAttributes(std::string_view path, std::uint32_t attributes) {
  return !Due(FileCall::kSetAttributes) && Pass(inner_.SetFileAttributes(path, attributes));
}

bool FaultInjectingFileSystem::SetFileDosTime(std::string_view path, std::uint16_t dosDate,
                                              std::uint16_t dosTime) {
  return !Due(FileCall::kSetTime) && Pass(inner_.SetFileDosTime(path, dosDate, dosTime));
}

std::int64_t FaultInjectingFileSystem::GetDiskFreeSpace(std::string_view path) {
  // Recorded before Due, so failed queries are listed as well.
  freeSpaceQueries.emplace_back(path);
  if (Due(FileCall::kFreeSpace)) return -1;
  // Only a path whose second character is a colon has a drive. Its letter is upper-cased so that
  // "c:" and "C:" share a queue.
  if (path.size() >= 2 && path[1] == ':') {
    auto found = driveFreeSpace_.find(platform::UpperCase1252(path[0]));
    if (found != driveFreeSpace_.end() && !found->second.empty()) {
      std::deque<std::int64_t>& answers = found->second;
      const std::int64_t answer = answers.front();
      // The last answer stays. With answers {100, 50}, the queries get 100, then 50, then 50
      // again.
      if (answers.size() > 1) answers.pop_front();
      // Pass is not called for answers that do not come from the inner functions, so lastError_ is
      // set to success here.
      lastError_ = platform::ERROR_SUCCESS;
      return answer;
    }
  }
  // Reached for paths without a drive letter, for drives without a queue, and for a queue left
  // empty by SetFreeSpace with no answers.
  if (freeSpace) {
    lastError_ = platform::ERROR_SUCCESS;
    return *freeSpace;
  }
  return Pass(inner_.GetDiskFreeSpace(path));
}

void FaultInjectingFileSystem::SetFreeSpace(char drive, std::vector<std::int64_t> answers) {
  // Replaces any earlier queue for that drive.
  driveFreeSpace_[platform::UpperCase1252(drive)] =
      std::deque<std::int64_t>(answers.begin(), answers.end());
}

// These calls go through Pass only, never Due, so they are never counted or failed.
std::uint32_t FaultInjectingFileSystem::GetLogicalDrives() {
  return Pass(inner_.GetLogicalDrives());
}

std::string FaultInjectingFileSystem::GetCurrentDirectory() {
  return Pass(inner_.GetCurrentDirectory());
}

std::string FaultInjectingFileSystem::GetWindowsDirectory() {
  return Pass(inner_.GetWindowsDirectory());
}

}  // namespace vk::testing
