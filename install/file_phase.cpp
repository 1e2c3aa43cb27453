#include "install/file_phase.h"

#include <array>
#include <memory>
#include <vector>
#include <limits>

#include "compress/archive_exceptions.h"
#include "compress/archiver.h"
#include "core/file_entry.h"
#include "core/numbered_key.h"
#include "install/gauge_values.h"
#include "install/target_paths.h"
#include "install/undo_recorder.h"
#include "install/uninstall_log.h"
#include "install/volume_source.h"
#include "platform/files/ini_file.h"

namespace vk::install {
namespace {

constexpr std::int32_t kDefaultFolderTotal = 250;

// The number N of a key dK_N.
std::int32_t FolderKeyNumber(std::string_view key) {
  const auto parsed = core::ParseComponentFolderKey(key);
  return parsed ? parsed->number : 0;
}

// Creates a component folder: one trailing backslash dropped, a path of
// fewer than three characters left alone, missing parents made first; a
// failure goes unreported.
void CreateComponentFolder(platform::FileSystem& files, std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.size() < 3) return;
  files.CreateDirectories(path);
}

// The file being written, its blocks gathered into large writes. What is
// gathered goes out before the file is closed, also when the pass ends
// early, so the file on disk holds every block copied.
class TargetFile {
 public:
  TargetFile(platform::FileSystem& files, std::unique_ptr<platform::File> file)
      : files_(files), file_(std::move(file)) {}
  ~TargetFile() {
    if (!pending_.empty()) file_->Write(pending_.data(), pending_.size());
  }

  void Write(const char* bytes, std::int32_t count) {
    if (count <= 0) return;
    pending_.insert(pending_.end(), bytes, bytes + count);
    if (pending_.size() >= kGathered) Flush();
  }
  // Raises the I/O error of a failed write.
  void Flush() {
    const bool written = pending_.empty() || file_->Write(pending_.data(), pending_.size());
    pending_.clear();
    if (!written) throw compress::EInOutError(files_.GetLastError());
  }

 private:
  static constexpr std::size_t kGathered = 64 * 1024;
  platform::FileSystem& files_;
  std::unique_ptr<platform::File> file_;
  std::vector<char> pending_;
};

// Copies one file's stored data to output; kPassEnded on a cancelled disk
// prompt or an ending application.
StepEnd CopyStoredData(RunContext& run, VolumeSource& source, TargetFile& output,
                       std::int32_t storedSize) {
  core::SetupState& state = run.state;
  const bool compressed = state.Description.CompressionMode == 1;
  std::array<char, kCopyBlockSize> buffer;
  std::int32_t remaining = storedSize;
  for (;;) {
    std::int32_t got = 0;
    if (!source.Read(buffer.data(), kCopyBlockSize, got)) return StepEnd::kPassEnded;
    const bool last = got >= remaining;
    if (last) {
      // The block may hold the next file's data too; only this file's part
      // goes out.
      output.Write(buffer.data(), std::max(remaining, 0));
    } else {
      remaining -= got;
      output.Write(buffer.data(), got);
    }
    // For the last block, remaining keeps its count from before the block.
    const std::int64_t done = std::int64_t{storedSize} - remaining;
    if (compressed) {
      run.dialog.SetStepProgress(ScaledRound(20, done, storedSize));
      AddProgressUnits(state, ScaledRound(1, got, 5));
    } else {
      run.dialog.SetStepProgress(PercentOf(done, storedSize));
      AddProgressUnits(state, got);
    }
    run.dialog.SetOverallProgress(OverallPercent(state));
    if (run.dialog.StopCheck()) {
      output.Flush();
      return StepEnd::kPassEnded;
    }
    if (last) {
      output.Flush();
      return StepEnd::kCompleted;
    }
  }
}

// Installs file n of component k; kPassEnded as for InstallFiles.
StepEnd InstallFile(RunContext& run, int component, const core::FileEntry& entry) {
  core::SetupState& state = run.state;
  platform::FileSystem& files = run.program.files;
  const platform::TIniFile& description = run.Description();
  run.dialog.SetStepText(run.Text(14) + " " + entry.FileName);

  ++state.Run.FilesRecorded;
  std::string logEntry;
  std::string target;
  if (entry.FolderIndex == 0) {
    logEntry = "\\" + entry.FileName;
    target = state.TargetFolder + "\\" + entry.FileName;
  } else {
    const std::string key = core::ComponentFolderKey(component, entry.FolderIndex);
    logEntry = description.ReadString("directories", key, "\\") + entry.FileName;
    target = state.TargetFolder + description.ReadString("directories", key, "[]") + entry.FileName;
  }
  CheckTargetPath(target, state.TargetFolder, logEntry);
  // A file that is there is kept before the log lists the new one, so that
  // the entry never stands for an untouched original.
  run.undo.BeforeReplacingFile(target);
  run.log.WriteCountedEntry(CountedSection::kFiles, state.Run.FilesRecorded, logEntry);
  run.dialog.SetStepProgress(0);

  VolumeSource source(files, state.SourceFolder, entry, run.Text(20), run.dialog);
  if (!source.Open()) return StepEnd::kPassEnded;

  state.Run.CurrentTargetPath = target;
  const bool compressed = state.Description.CompressionMode == 1;
  const std::string& outputPath = compressed ? state.Run.CompressTmpPath : target;
  if (compressed) run.undo.BeforeWritingFile(outputPath);
  {
    auto file = files.OpenFile(outputPath, platform::FileAccess::kWrite,
                               platform::FileCreation::kCreateAlways);
    if (!file) throw compress::EInOutError(files.GetLastError());
    TargetFile output(files, std::move(file));
    if (CopyStoredData(run, source, output, entry.StoredSize) == StepEnd::kPassEnded)
      return StepEnd::kPassEnded;
  }
  if (compressed) {
    state.Run.CurrentEntryName = core::EntryNameOf(state.Run.CurrentTargetPath);
    run.archiver.ExpandFile(state.Run.CurrentEntryName, state.Run.CompressTmpPath);
  }
  if (run.dialog.StopCheck()) return StepEnd::kPassEnded;
  // Complete: its size and time tell the uninstaller whether the user
  // changed it since. An archive without the entry leaves no file.
  platform::FileStamp stamp;
  if (files.GetFileStamp(target, stamp)) run.log.WriteStamp(state.Run.FilesRecorded, stamp);
  return StepEnd::kCompleted;
}

}  // namespace

StepEnd CreateFolders(RunContext& run) {
  core::SetupState& state = run.state;
  const platform::TIniFile& description = run.Description();
  std::int32_t count = 0;
  const std::int32_t total = description.ReadInteger("directories", "total", kDefaultFolderTotal);
  for (std::int32_t n : core::NumbersToWalk(description, "directories", total, FolderKeyNumber)) {
    for (int k = 1; k <= core::kOptionCount; ++k) {
      if (!state.Choices.ComponentChosen[k - 1]) continue;
      const std::string key = core::ComponentFolderKey(k, n);
      if (description.ReadString("directories", key, "[]") == "[]") continue;
      const std::string folder = description.ReadString("directories", key, "[Error]");
      const std::string path = state.TargetFolder + folder;
      CheckTargetPath(path, state.TargetFolder, folder);
      ++count;
      // Recorded and listed before it is made, so that no folder is ever
      // unlisted.
      run.undo.BeforeCreatingFolder(path);
      run.log.WriteCountedEntry(CountedSection::kDirectories, count, folder);
      CreateComponentFolder(run.program.files, path);
    }
    if (run.dialog.StopCheck()) return StepEnd::kPassEnded;
    const std::int64_t again =
        description.ReadInteger("directories", "total", kDefaultFolderTotal);
    run.dialog.SetStepProgress(again > 0 ? static_cast<std::int32_t>(100 * std::int64_t{n} / again)
                                         : 0);
    run.dialog.SetOverallProgress(1);
  }
  run.log.WriteInteger(SectionName(CountedSection::kDirectories), "total", count);
  return StepEnd::kCompleted;
}

StepEnd InstallFiles(RunContext& run) {
  core::SetupState& state = run.state;
  state.Run.FilesRecorded = 0;
  state.Run.ProgressUnits = 0;
  for (int k = 1; k <= core::kOptionCount; ++k) {
    if (!state.Choices.ComponentChosen[k - 1]) continue;
    for (int n = 1;; ++n) {
      const auto entry = core::ReadFileEntry(run.Description(), k, n);
      if (!entry) {
        if (run.dialog.StopCheck()) return StepEnd::kPassEnded;
        break;
      }
      if (InstallFile(run, k, *entry) == StepEnd::kPassEnded) return StepEnd::kPassEnded;
    }
  }
  run.dialog.SetStepProgress(100);
  return StepEnd::kCompleted;
}

}  // namespace vk::install
