#include "uninstall/uninstaller.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/installed_software.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_error.h"
#include "platform/files/file_system.h"
#include "platform/files/ini_file.h"
#include "platform/machine/machine.h"
#include "platform/shell/services.h"
#include "uninstall/program_group_removal.h"
#include "uninstall/registry_removal.h"

namespace vk::uninstall {
namespace {

using core::UndoKind;
using core::UndoRecord;
using platform::ExistingTarget;

// A name for comparing paths: the normal form in upper case.
std::string PathKey(const NormalPath& path) { return platform::UpperCase1252(path.Text()); }

std::string PathKey(std::string_view path) {
  auto normal = NormalizeAbsolute(path);
  return normal ? PathKey(*normal) : std::string();
}

// The earlier log's copy waits here between leaving the backup folder and
// taking the log's place, so that the backup folder can go first.
constexpr std::string_view kEarlierLogName = "uninst.log.earlier";

// A folder the uninstaller removes when it is empty, and whether its
// staying is worth a line in the report.
struct FolderToRemove {
  NormalPath path;
  bool reportIfLeft = true;
};

class Removal {
 public:
  Removal(const core::ProgramContext& context, const InstallationLog& log,
          const InstallationArea& area, const ProgressHandler& progress)
      : context_(context),
        files_(context.files),
        log_(log),
        area_(area),
        progress_(progress),
        withRecords_(!log.undo.records.empty()) {}

  UninstallReport Run();

 private:
  void Step();
  void Refuse(std::string text) { report_.refused.push_back(std::move(text)); }
  void Leave(std::string text) { report_.left.push_back(std::move(text)); }
  std::string ErrorText() { return platform::WindowsErrorText(files_.GetLastError()); }

  void Plan();
  void RemoveInstalledFiles();
  void RemoveCreated();
  void RestoreReplacedFiles();
  void RestoreFile(const UndoRecord& record);
  void RemoveUninstallerProgram();
  void DeleteFinishedBackups(const std::vector<std::string>& backups);
  // Copies in the backup folder that no record names: the run was killed
  // after it wrote one and before it wrote its record, or in the middle of
  // a copy (its temporary name).
  void DeleteUnrecordedCopies();
  void RemoveFolders(bool logIsGone);
  void PutLogAway();
  void ReportWhatStays();

  // Deletes a file of the installation; a stamp, when there is one, must
  // still match.
  void DeleteInstalledFile(const std::string& path, const core::FileStampRecord* stamp);
  bool IsProtected(const NormalPath& path) const;
  void AddFolder(const NormalPath& path, bool reportIfLeft);

  const core::ProgramContext& context_;
  platform::FileSystem& files_;
  const InstallationLog& log_;
  const InstallationArea& area_;
  const ProgressHandler& progress_;
  const bool withRecords_;
  UninstallReport report_;
  int stepsDone_ = 0;
  int stepsPlanned_ = 1;

  NormalPath logPath_;
  NormalPath backupFolder_;
  // The [files] entries' stamps, by path.
  std::map<std::string, core::FileStampRecord> stamps_;
  // Paths the run replaced (a file record), which are put back, not removed.
  std::set<std::string> replaced_;
  const UndoRecord* logRecord_ = nullptr;  // the earlier log's file record
  bool uninstallerCreated_ = false;
  bool createdTarget_ = false;
  std::map<std::string, FolderToRemove> folders_;  // by PathKey
  std::set<std::string> restoredNow_;
  std::set<std::string> keptBackups_;
  // Files of the installation that stay, each named in the report already.
  std::set<std::string> leftFiles_;
};

UninstallReport Removal::Run() {
  Plan();
  RemoveInstalledFiles();
  RemoveCreated();
  RestoreReplacedFiles();

  RegistryRemoval registry(context_.registry, files_, log_, area_, report_);
  if (withRecords_) {
    registry.UndoRecords([this] { Step(); });
    // An entry that names this log without a record of it would name a log
    // that is about to go; unless the earlier log comes back in its place.
    if (!logRecord_) registry.RemoveEntriesNamingLog();
  } else {
    registry.RemoveBySections([this] { Step(); });
  }
  RemoveProgramGroup(context_.services, log_, report_);
  Step();
  RemoveUninstallerProgram();
  DeleteFinishedBackups(registry.FinishedBackups());
  DeleteUnrecordedCopies();

  RemoveFolders(false);
  PutLogAway();
  RemoveFolders(true);
  ReportWhatStays();
  if (progress_) progress_(100);
  return std::move(report_);
}

void Removal::Step() {
  ++stepsDone_;
  if (progress_) progress_(std::min(99, stepsDone_ * 100 / std::max(1, stepsPlanned_)));
}

void Removal::Plan() {
  logPath_ = *NormalizeAbsolute(area_.LogPath());
  backupFolder_ = *NormalizeAbsolute(area_.BackupFolder());
  for (const std::string& problem : log_.undo.malformed) Refuse(problem + " (record skipped)");
  for (const UndoRecord& record : log_.undo.records) {
    if (record.kind != UndoKind::kFile) continue;
    auto path = NormalizeAbsolute(record.path);
    if (!path) continue;
    if (SamePath(*path, logPath_)) {
      logRecord_ = &record;
    } else {
      replaced_.insert(PathKey(*path));
    }
  }
  for (const NumberedEntry& entry : log_.files) {
    auto stamp = log_.stamps.find(entry.number);
    std::string reason;
    auto path = area_.Resolve(entry.value, reason);
    if (stamp != log_.stamps.end() && path) stamps_.try_emplace(PathKey(*path), stamp->second);
  }
  stepsPlanned_ = static_cast<int>(log_.files.size() + log_.directories.size() +
                                   log_.extensions.size() + log_.systemKeys.size() +
                                   2 * log_.undo.records.size()) +
                  4;
}

bool Removal::IsProtected(const NormalPath& path) const {
  return SamePath(path, logPath_) || SamePath(path, backupFolder_) || IsBelow(path, backupFolder_);
}

void Removal::DeleteInstalledFile(const std::string& path, const core::FileStampRecord* stamp) {
  if (!files_.FileExists(path)) {
    if (files_.DirectoryExists(path)) Leave(path + ": a folder now, left as it is");
    return;
  }
  if (stamp) {
    platform::FileStamp now;
    if (files_.GetFileStamp(path, now) && (now.size != stamp->size || now.modified != stamp->modified)) {
      Leave(path + ": changed since the installation, left as it is");
      leftFiles_.insert(PathKey(path));
      return;
    }
  }
  if (!files_.DeleteFile(path)) {
    Leave(path + ": cannot be removed (" + ErrorText() + ")");
    leftFiles_.insert(PathKey(path));
    return;
  }
  ++report_.removed;
}

void Removal::RemoveInstalledFiles() {
  for (const NumberedEntry& entry : log_.files) {
    std::string reason;
    auto path = area_.Resolve(entry.value, reason);
    const std::string name = "[files] f" + std::to_string(entry.number) + " \"" + entry.value + "\"";
    if (!path) {
      Refuse(name + ": " + reason);
    } else if (IsProtected(*NormalizeAbsolute(*path))) {
      Refuse(name + ": names the log or the installer's copies");
    } else if (!replaced_.contains(PathKey(*path))) {
      auto stamp = stamps_.find(PathKey(*path));
      DeleteInstalledFile(*path, stamp == stamps_.end() ? nullptr : &stamp->second);
    }
    Step();
  }
  for (const NumberedEntry& entry : log_.directories) {
    std::string reason;
    auto path = area_.Resolve(entry.value, reason, true);
    if (!path) {
      Refuse("[directories] d" + std::to_string(entry.number) + " \"" + entry.value + "\": " + reason);
    } else if (!withRecords_) {
      // Without records the list is all there is. With them, the list also
      // names folders the run found, and the created records tell the ones
      // it made. The target folder goes by its own rule either way.
      auto normal = *NormalizeAbsolute(*path);
      if (!SamePath(normal, area_.Target())) AddFolder(normal, true);
    }
    Step();
  }
  if (!withRecords_) {
    // Without records the run's own files in the setup folder are known by
    // their fixed names; the ReadMe copy's name is not in the log.
    for (std::string_view name : {"setup.tmp", "compress.tmp"})
      DeleteInstalledFile(area_.SetupFolder() + "\\" + std::string(name), nullptr);
    // So is what the setup folder and the target folder were: made by the
    // run, as far as anyone can tell.
    createdTarget_ = true;
    AddFolder(*NormalizeAbsolute(area_.SetupFolder()), true);
  }
}

void Removal::AddFolder(const NormalPath& path, bool reportIfLeft) {
  auto [place, added] = folders_.try_emplace(PathKey(path), FolderToRemove{path, reportIfLeft});
  if (!added) place->second.reportIfLeft = place->second.reportIfLeft && reportIfLeft;
}

void Removal::RemoveCreated() {
  for (const UndoRecord& record : log_.undo.records) {
    if (record.kind != UndoKind::kCreated) continue;
    const std::string name = "[undo] created \"" + record.path + "\"";
    auto path = NormalizeAbsolute(record.path);
    const Place place = area_.Classify(record.path);
    if (!path || place == Place::kOutside) {
      Refuse(name + ": outside the installation");
      continue;
    }
    if (place == Place::kUninstallerProgram) {
      uninstallerCreated_ = true;
      continue;
    }
    if (place == Place::kTarget) {
      createdTarget_ = true;
      continue;
    }
    const std::string text = path->Text();
    if (files_.DirectoryExists(text)) {
      // Folders above the target were only made on the way to it.
      AddFolder(*path, place == Place::kInside);
    } else if (place == Place::kAncestor) {
      if (files_.FileExists(text)) Refuse(name + ": a file above the installation folder");
    } else if (!IsProtected(*path) && !replaced_.contains(PathKey(*path))) {
      DeleteInstalledFile(text, nullptr);
    }
  }
}

void Removal::RestoreReplacedFiles() {
  const auto& records = log_.undo.records;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (record->kind == UndoKind::kFile && &*record != logRecord_) RestoreFile(*record);
    Step();
  }
}

void Removal::RestoreFile(const UndoRecord& record) {
  const std::string name = "[undo] file \"" + record.path + "\"";
  const Place place = area_.Classify(record.path);
  auto path = NormalizeAbsolute(record.path);
  if (!path || (place != Place::kInside && place != Place::kTemporaryPicture) || IsProtected(*path)) {
    Refuse(name + ": outside the installation");
    return;
  }
  auto backup = area_.BackupPath(record.backup);
  if (!backup) {
    Refuse(name + ": the copy's name \"" + record.backup + "\" is not a file name");
    return;
  }
  // No copy: the file was never replaced, or it is back already.
  if (!files_.FileExists(*backup)) return;
  const std::string text = path->Text();
  const std::string key = PathKey(*path);
  auto stamp = stamps_.find(key);
  platform::FileStamp now;
  if (stamp != stamps_.end() && !restoredNow_.contains(key) && files_.GetFileStamp(text, now) &&
      (now.size != stamp->second.size || now.modified != stamp->second.modified)) {
    Leave(text + ": changed since the installation, left as it is; the file it replaced is kept as " +
          *backup);
    keptBackups_.insert(PathKey(*backup));
    return;
  }
  // Moving the copy back keeps its bytes, time and attributes, and leaves
  // no copy that a second run could put back again.
  if (!files_.MoveFile(*backup, text, ExistingTarget::kReplace)) {
    Leave(text + ": cannot be put back from " + *backup + " (" + ErrorText() + ")");
    keptBackups_.insert(PathKey(*backup));
    return;
  }
  restoredNow_.insert(key);
  ++report_.restored;
}

void Removal::RemoveUninstallerProgram() {
  if (!uninstallerCreated_) return;
  const std::string program = files_.GetWindowsDirectory() + "\\" + std::string(kUninstallerProgramName);
  const std::string programKey = PathKey(program);
  for (const core::InstalledProduct& product : core::ListInstalledSoftware(context_.registry)) {
    if (PathKey(core::SplitUninstallCommand(product.uninstallString).program) == programKey) return;
  }
  DeleteInstalledFile(program, nullptr);
}

void Removal::DeleteFinishedBackups(const std::vector<std::string>& backups) {
  for (const std::string& backup : backups) {
    if (files_.FileExists(backup) && !files_.DeleteFile(backup))
      Leave(backup + ": cannot be removed (" + ErrorText() + ")");
  }
}

void Removal::DeleteUnrecordedCopies() {
  if (!withRecords_ || !files_.DirectoryExists(backupFolder_.Text())) return;
  std::set<std::string> named;
  for (const UndoRecord& record : log_.undo.records) {
    for (const std::string* name : {&record.backup, &record.oldValue.file})
      if (!name->empty()) named.insert(platform::UpperCase1252(*name));
  }
  std::vector<platform::FolderEntry> entries;
  files_.ListDirectory(backupFolder_.Text(), entries);
  for (const platform::FolderEntry& entry : entries) {
    if (entry.directory || !core::IsBackupCopyName(entry.name)) continue;
    if (!entry.name.starts_with('~') && named.contains(platform::UpperCase1252(entry.name))) continue;
    DeleteInstalledFile(backupFolder_.Text() + "\\" + entry.name, nullptr);
  }
}

void Removal::RemoveFolders(bool logIsGone) {
  std::vector<FolderToRemove> order;
  for (const auto& [key, folder] : folders_) order.push_back(folder);
  if (logIsGone) {
    // The backup folder, the setup folder and the target folder, when the
    // run made them; and the folders above the target it made on the way.
    if (createdTarget_) {
      AddFolder(area_.Target(), true);
      order.push_back({area_.Target(), true});
    }
  }
  std::sort(order.begin(), order.end(), [](const FolderToRemove& a, const FolderToRemove& b) {
    return a.path.parts.size() > b.path.parts.size();
  });
  for (const FolderToRemove& folder : order) {
    const std::string text = folder.path.Text();
    // The folders that hold the log wait until it is gone.
    if (!logIsGone && IsBelow(logPath_, folder.path)) continue;
    if (files_.DirectoryExists(text) && files_.RemoveDirectory(text)) ++report_.removed;
  }
}

void Removal::PutLogAway() {
  const std::string log = logPath_.Text();
  // A log writer killed in the middle of a rewrite leaves its new copy
  // beside the log; it is the log's, and goes with it.
  std::vector<platform::FolderEntry> entries;
  files_.ListDirectory(area_.SetupFolder(), entries);
  for (const platform::FolderEntry& entry : entries) {
    if (!entry.directory && platform::IsIniTemporaryCopy(entry.name, kLogFileName))
      DeleteInstalledFile(area_.SetupFolder() + "\\" + entry.name, nullptr);
  }
  if (!logRecord_) {
    if (files_.FileExists(log) && !files_.DeleteFile(log))
      Leave(log + ": cannot be removed (" + ErrorText() + ")");
    return;
  }
  // The earlier installation's log comes back, last: from then on the file
  // at this place is that installation's record again.
  const std::string earlier = area_.SetupFolder() + "\\" + std::string(kEarlierLogName);
  if (auto backup = area_.BackupPath(logRecord_->backup); backup && files_.FileExists(*backup)) {
    if (!files_.MoveFile(*backup, earlier, ExistingTarget::kReplace)) {
      Leave(log + ": the earlier log cannot be put back from " + *backup + " (" + ErrorText() + ")");
      return;
    }
  }
  if (!files_.FileExists(earlier)) {
    // Never replaced: the log in place is this run's; it goes.
    if (files_.FileExists(log) && !files_.DeleteFile(log))
      Leave(log + ": cannot be removed (" + ErrorText() + ")");
    return;
  }
  if (files_.DirectoryExists(backupFolder_.Text())) files_.RemoveDirectory(backupFolder_.Text());
  if (!files_.MoveFile(earlier, log, ExistingTarget::kReplace)) {
    Leave(log + ": the earlier log cannot be put back from " + earlier + " (" + ErrorText() + ")");
    return;
  }
  ++report_.restored;
}

void Removal::ReportWhatStays() {
  std::vector<FolderToRemove> order;
  for (const auto& [key, folder] : folders_) order.push_back(folder);
  std::sort(order.begin(), order.end(), [](const FolderToRemove& a, const FolderToRemove& b) {
    return a.path.Text() < b.path.Text();
  });
  for (const FolderToRemove& folder : order) {
    const std::string text = folder.path.Text();
    if (!folder.reportIfLeft || !files_.DirectoryExists(text)) continue;
    std::vector<platform::FolderEntry> entries;
    files_.ListDirectory(text, entries);
    // Name what was added, not the installation's own folders that stay
    // only because something was added inside them.
    std::vector<std::string> added;
    for (const platform::FolderEntry& entry : entries) {
      NormalPath child = folder.path;
      child.parts.push_back(entry.name);
      // Copies kept for files the user changed are named with those files;
      // files put back were there before the installation.
      const std::string key = PathKey(child);
      if (keptBackups_.contains(key) || replaced_.contains(key) || leftFiles_.contains(key)) continue;
      auto known = folders_.find(PathKey(child));
      if (known == folders_.end() || !files_.DirectoryExists(child.Text())) added.push_back(entry.name);
    }
    if (entries.empty()) {
      Leave(text + ": cannot be removed");
    } else if (!added.empty()) {
      std::sort(added.begin(), added.end());
      std::string list;
      for (std::size_t at = 0; at < added.size() && at < 5; ++at) list += (at ? ", " : "") + added[at];
      if (added.size() > 5) list += ", ... (" + std::to_string(added.size()) + " in all)";
      Leave(text + ": holds what was added since the installation (" + list + "), left as it is");
    }
  }
}

}  // namespace

std::optional<InstallationArea> InstallationAreaOf(const InstallationLog& log,
                                                   const core::ProgramContext& context,
                                                   std::string& reason) {
  std::string why;
  auto logPath = NormalizeAbsolute(log.path, &why);
  if (!logPath) {
    reason = "the log's path " + log.path + " is refused: " + why;
    return std::nullopt;
  }
  std::string target = log.directory;
  if (target.empty()) {
    // A run stopped before it wrote the directory: the log lies in the
    // target's setup folder.
    NormalPath folder = *logPath;
    folder.parts.resize(folder.parts.size() >= 2 ? folder.parts.size() - 2 : 0);
    target = folder.Text();
  }
  auto area = InstallationArea::ForTarget(target, context.files.GetWindowsDirectory(),
                                          context.machine.TempDirectory(), reason);
  if (!area) return std::nullopt;
  if (!SamePath(*NormalizeAbsolute(area->LogPath()), *logPath)) {
    reason = "the log " + logPath->Text() + " does not lie in the setup folder of the folder it records (" +
             area->TargetText() + ")";
    return std::nullopt;
  }
  return area;
}

UninstallReport Uninstall(const core::ProgramContext& context, const InstallationLog& log,
                          const InstallationArea& area, const ProgressHandler& progress) {
  Removal removal(context, log, area, progress);
  return removal.Run();
}

}  // namespace vk::uninstall
