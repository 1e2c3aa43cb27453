/*
 * Records, before each change the run makes, what undoing it needs: kept copies of files, created
 * files and folders, created registry keys, old and new values, exported key trees and Program
 * Manager groups. Each record takes the next number from count_; until LogOpened the records wait
 * in memory, after it each is written to the uninstall log at once. Sets keyed by case-folded
 * names make only the first change to a file, folder, key, value or tree get a record, so it holds
 * the state before the run. SetBackupFolder must come first, as backup paths are built from it.
 */
#include "install/undo_recorder.h"

#include <stdexcept>

#include "install/uninstall_log.h"
#include "platform/base/exception.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"
#include "platform/files/file_system.h"
#include "platform/registry/reg_file.h"
#include "platform/shell/progman.h"

namespace vk::install {
namespace {

using core::RecordedValue;
using core::UndoKind;
using core::UndoRecord;

constexpr auto kSeparators = platform::PathSeparators::kBackslashSlash;

// The run will not change what it cannot put back.
[[noreturn]] void CannotKeep(std::string_view what, std::int32_t error) {
  // Raised rather than returned, so the change that was about to follow is not made.
  throw platform::Exception("Cannot keep a copy of " + std::string(what) +
                            " to undo the installation: " + platform::WindowsErrorText(error));
}

// The folders a path passes through below its drive, outermost first:
// "C:\a\b" gives "C:\a" and "C:\a\b".
std::vector<std::string> FoldersOnTheWay(std::string_view path) {
  std::vector<std::string> folders;
  // Trace "C:\a\b": the drive part "C:" is skipped, the separator after it yields nothing, the
  // next gives "C:\a" and the end "C:\a\b"; a separator right after another, or a trailing one,
  // adds nothing.
  const std::size_t start = platform::DrivePart(path).size();
  for (std::size_t at = start; at <= path.size(); ++at) {
    const bool end = at == path.size() || platform::IsPathSeparator(path[at], kSeparators);
    if (!end || at == 0 || platform::IsPathSeparator(path[at - 1], kSeparators)) continue;
    if (at > start) folders.emplace_back(path.substr(0, at));
  }
  return folders;
}

RecordedValue DataOf(const platform::RegistryValue& value) {
  RecordedValue recorded;
  recorded.state = RecordedValue::State::kData;
  recorded.value = value;
  return recorded;
}

}  // namespace

UndoRecorder::UndoRecorder(platform::FileSystem& files, platform::Registry& registry,
                           UninstallLog& log)
    : files_(files), registry_(registry), log_(log) {}

void UndoRecorder::SetBackupFolder(std::string folder) { backupFolder_ = std::move(folder); }

void UndoRecorder::LogOpened() {
  // Until all of them are in the log, the records keep waiting: a run that
  // fails here takes its changes back itself (UndoUnlogged).
  std::int32_t number = count_ - static_cast<std::int32_t>(waiting_.size());
  for (const UndoRecord& record : waiting_) core::WriteUndoRecord(log_.File(), ++number, record);
  logOpened_ = true;
  waiting_.clear();
}

void UndoRecorder::UndoUnlogged() {
  if (logOpened_) return;
  // Undone newest first, so files return before the folders holding them are removed; only file
  // and created-path records are undone here, the rest are dropped.
  for (auto record = waiting_.rbegin(); record != waiting_.rend(); ++record) {
    if (record->kind == UndoKind::kFile) {
      files_.MoveFile(BackupPath(record->backup), record->path, platform::ExistingTarget::kReplace);
    } else if (record->kind == UndoKind::kCreated) {
      // A created path is tried as a file and, failing that, as a folder.
      if (!files_.DeleteFile(record->path)) files_.RemoveDirectory(record->path);
    }
  }
  waiting_.clear();
}

void UndoRecorder::Add(UndoRecord record) {
  // The number is taken even while records wait, so the numbers written later follow the order of
  // the changes.
  ++count_;
  if (!logOpened_) {
    waiting_.push_back(std::move(record));
    return;
  }
  core::WriteUndoRecord(log_.File(), count_, record);
}

std::string UndoRecorder::FileKey(std::string_view path) {
  std::string key;
  for (char c : path) {
    // Example: "c:/App//x\" gives "C:\APP\X": slashes become backslashes, runs collapse, and a
    // trailing one goes unless the key has three characters or fewer, as "C:\" does.
    const char folded = c == '/' ? '\\' : platform::UpperCase1252(c);
    if (folded == '\\' && !key.empty() && key.back() == '\\') continue;
    key += folded;
  }
  if (key.size() > 3 && key.back() == '\\') key.pop_back();
  return key;
}

std::string UndoRecorder::RegistryKey(platform::HKEY root, std::string_view key) {
  return std::to_string(core::CodeOfRoot(root)) + "\\" + platform::UpperCase1252(key);
}

std::string UndoRecorder::BackupPath(const std::string& name) const {
  return backupFolder_ + "\\" + name;
}

void UndoRecorder::EnsureBackupFolder() {
  // The backup folder's own creation is recorded first, so the folders made for it are undone like
  // others.
  BeforeCreatingFolder(backupFolder_);
  if (!files_.CreateDirectories(backupFolder_)) CannotKeep(backupFolder_, files_.GetLastError());
}

std::string UndoRecorder::BackupName(std::int32_t number) {
  EnsureBackupFolder();
  const std::string base = "b" + std::to_string(number);
  std::string name = base;
  // Names start at b plus the number and go on as b<n>_2, b<n>_3 while a file of that name is
  // present.
  for (int again = 2; files_.FileExists(BackupPath(name)); ++again) {
    name = base + "_" + std::to_string(again);
  }
  return name;
}

void UndoRecorder::KeepCopy(const std::string& name, const std::string& path) {
  // The copy is whole under its name or not there: a kill in the middle
  // leaves only the temporary name.
  const std::string temporary = BackupPath("~" + name);
  if (!files_.CopyFile(path, temporary, platform::ExistingTarget::kReplace))
    CannotKeep(path, files_.GetLastError());
  if (!files_.MoveFile(temporary, BackupPath(name), platform::ExistingTarget::kReplace)) {
    const std::int32_t error = files_.GetLastError();
    files_.DeleteFile(temporary);
    CannotKeep(path, error);
  }
}

void UndoRecorder::KeepBytes(const std::string& name, std::string_view bytes) {
  const std::string temporary = BackupPath("~" + name);
  {
    auto file = files_.OpenFile(temporary, platform::FileAccess::kWrite,
                                platform::FileCreation::kCreateAlways);
    if (!file) CannotKeep(name, files_.GetLastError());
    if (!file->Write(bytes.data(), bytes.size())) {
      const std::int32_t error = files_.GetLastError();
      // The file is closed before it is deleted.
      file.reset();
      files_.DeleteFile(temporary);
      CannotKeep(name, error);
    }
  }
  if (!files_.MoveFile(temporary, BackupPath(name), platform::ExistingTarget::kReplace)) {
    const std::int32_t error = files_.GetLastError();
    files_.DeleteFile(temporary);
    CannotKeep(name, error);
  }
}

bool UndoRecorder::BeforeWritingFile(const std::string& path) {
  // Only the first call per path acts; true means an existing file was kept, false that the path
  // was already handled or is new, a new file being recorded as created.
  if (!filesHandled_.insert(FileKey(path)).second) return false;
  if (KeepIfPresent(path)) return true;
  UndoRecord record;
  record.kind = UndoKind::kCreated;
  record.path = path;
  Add(std::move(record));
  return false;
}

void UndoRecorder::TemporaryFileOfTheProgram(const std::string& path) {
  // Only a file present now is recorded, as created.
  if (!files_.FileExists(path)) return;
  if (!filesHandled_.insert(FileKey(path)).second) return;
  UndoRecord record;
  record.kind = UndoKind::kCreated;
  record.path = path;
  Add(std::move(record));
}

void UndoRecorder::BeforeReplacingFile(const std::string& path) {
  if (!filesHandled_.insert(FileKey(path)).second) return;
  const std::string folder(platform::FolderPart(path, kSeparators));
  // A file in a folder the run made gets no copy, since that folder's record covers it; an absent
  // file gets no record, unlike in BeforeWritingFile.
  if (foldersMade_.count(FileKey(folder)) != 0) return;
  KeepIfPresent(path);
}

bool UndoRecorder::KeepIfPresent(const std::string& path) {
  if (!files_.FileExists(path)) {
    const std::int32_t error = files_.GetLastError();
    if (error == platform::ERROR_FILE_NOT_FOUND || error == platform::ERROR_PATH_NOT_FOUND)
      return false;
    // Whatever is there is unknown; it may not be overwritten unkept.
    CannotKeep(path, error);
  }
  UndoRecord record;
  record.kind = UndoKind::kFile;
  record.path = path;
  // The record is added before the copy is made, its backup named from the number Add is about to
  // give.
  record.backup = BackupName(count_ + 1);
  const std::string backup = record.backup;
  Add(std::move(record));
  KeepCopy(backup, path);
  return true;
}

void UndoRecorder::BeforeCreatingFolder(const std::string& path) {
  const std::vector<std::string> folders = FoldersOnTheWay(path);
  bool missing = false;
  bool certainlyMissing = false;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string key = FileKey(folders[i]);
    // Once one folder is missing, each deeper one is recorded without asking the file system: for
    // "C:\a\b\c" with only "C:\a" present, "C:\a\b" and "C:\a\b\c" get records.
    if (!missing) {
      if (foldersKnown_.count(key) != 0) continue;
      if (files_.DirectoryExists(folders[i])) {
        foldersKnown_.insert(key);
        continue;
      }
      missing = true;
      const std::int32_t error = files_.GetLastError();
      certainlyMissing =
          error == platform::ERROR_FILE_NOT_FOUND || error == platform::ERROR_PATH_NOT_FOUND;
    }
    foldersKnown_.insert(key);
    // Only a folder reported not found counts as made for BeforeReplacingFile; one missing for
    // another reason is still recorded as created.
    if (certainlyMissing) foldersMade_.insert(key);
    UndoRecord record;
    record.kind = UndoKind::kCreated;
    record.path = folders[i];
    Add(std::move(record));
  }
}

void UndoRecorder::BeforeCreatingKey(platform::HKEY root, std::string_view key) {
  std::string path;
  bool missing = false;
  std::size_t start = 0;
  while (start < key.size()) {
    std::size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    const std::string_view part = key.substr(start, end - start);
    start = end + 1;
    // Empty parts from doubled or outer backslashes are skipped, and any failure to open a key
    // counts as missing.
    if (part.empty()) continue;
    path += (path.empty() ? "" : "\\") + std::string(part);
    const std::string known = RegistryKey(root, path);
    if (!missing) {
      if (keysKnown_.count(known) != 0) continue;
      platform::HKEY handle{};
      if (registry_.RegOpenKeyA(root, path, &handle) == platform::ERROR_SUCCESS) {
        registry_.RegCloseKey(handle);
        keysKnown_.insert(known);
        continue;
      }
      missing = true;
    }
    keysKnown_.insert(known);
    UndoRecord record;
    record.kind = UndoKind::kKey;
    record.root = root;
    record.key = path;
    Add(std::move(record));
  }
}

bool UndoRecorder::BeforeSettingValue(platform::HKEY root, std::string_view key,
                                      std::string_view name,
                                      const std::optional<platform::RegistryValue>& newValue) {
  BeforeCreatingKey(root, key);
  const std::string valueKey = RegistryKey(root, key) + "\\\\" + platform::UpperCase1252(name);
  // A value already recorded may be written again without a new record.
  if (valuesRecorded_.count(valueKey) != 0) return true;

  RecordedValue old;
  platform::HKEY handle{};
  const platform::LSTATUS opened = registry_.RegOpenKeyA(root, key, &handle);
  // A missing key or value leaves old as constructed; any other failure returns false, and the
  // string-value helpers then skip their write.
  if (opened == platform::ERROR_SUCCESS) {
    platform::RegistryValue value;
    const platform::LSTATUS queried = registry_.RegQueryValueExA(handle, name, &value);
    registry_.RegCloseKey(handle);
    if (queried == platform::ERROR_SUCCESS) {
      old = DataOf(value);
    } else if (queried != platform::ERROR_FILE_NOT_FOUND) {
      return false;
    }
  } else if (opened != platform::ERROR_FILE_NOT_FOUND) {
    return false;
  }

  UndoRecord record;
  record.kind = UndoKind::kValue;
  record.root = root;
  record.key = std::string(key);
  record.valueName = std::string(name);
  // An old value too long for a log entry goes to a backup file, the record keeping only its type;
  // a new value too long is left at its default.
  if (core::FormatRecordedValue(old).size() > core::kLongestRecordedValue) {
    record.oldValue.state = RecordedValue::State::kInFile;
    record.oldValue.value.type = old.value.type;
    record.oldValue.file = BackupName(count_ + 1);
    KeepBytes(record.oldValue.file, old.value.data);
  } else {
    record.oldValue = old;
  }
  const RecordedValue set = newValue ? DataOf(*newValue) : RecordedValue{};
  if (core::FormatRecordedValue(set).size() <= core::kLongestRecordedValue) record.newValue = set;
  valuesRecorded_.insert(valueKey);
  Add(std::move(record));
  return true;
}

void UndoRecorder::BeforeDeletingTree(platform::HKEY root, std::string_view key) {
  // Each tree is exported only the first time; a missing tree gets no record, and any other export
  // failure throws.
  if (!treesRecorded_.insert(RegistryKey(root, key)).second) return;
  std::string text;
  const platform::LSTATUS exported =
      platform::ExportRegFile(registry_, platform::RegKeyName{root, std::string(key)}, &text);
  if (exported == platform::ERROR_FILE_NOT_FOUND) return;
  if (exported != platform::ERROR_SUCCESS) {
    CannotKeep(platform::FullRegKeyName(platform::RegKeyName{root, std::string(key)}), exported);
  }
  UndoRecord record;
  record.kind = UndoKind::kTree;
  record.root = root;
  record.key = std::string(key);
  record.backup = BackupName(count_ + 1);
  // Unlike file copies, the text is kept before the record is added.
  KeepBytes(record.backup, text);
  Add(std::move(record));
}

void UndoRecorder::BeforeFillingGroup(const platform::ProgmanService& progman,
                                      std::string_view group) {
  const auto existing = progman.FindGroup(group);
  // A group not found gets no record; for an existing one the titles of its items are kept.
  if (!existing) return;
  UndoRecord record;
  record.kind = UndoKind::kGroup;
  record.group = std::string(group);
  for (const platform::ProgmanItem& item : existing->items) record.items.push_back(item.title);
  Add(std::move(record));
}

}  // namespace vk::install
