#pragma once
// UndoRecorder: what the run replaces or creates beyond what the log's
// numbered sections list, kept so that the uninstaller can take the machine
// back exactly (the [undo] records of core/undo_record.h): a copy of every
// file the run replaces, the old state of every registry value it sets,
// every key and folder it creates, the items of a program group that
// existed. Each record is on disk before the change it describes, so a run
// killed at any moment leaves a log that covers all it changed; a change
// the run then never made is harmless to undo.
//
// The run changes a few things before its log can exist (the setup folder
// and the files in it). Their records wait in memory and are the first
// ones written once the log is open.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/undo_record.h"
#include "platform/registry/registry.h"

namespace vk::platform {
class FileSystem;
class ProgmanService;
}  // namespace vk::platform

namespace vk::install {

class UninstallLog;

class UndoRecorder {
 public:
  // The parts must outlive the recorder.
  UndoRecorder(platform::FileSystem& files, platform::Registry& registry, UninstallLog& log);

  // Where the copies go: <target>\setup\backup, created when first needed.
  void SetBackupFolder(std::string folder);
  // The log is open: the records that waited are written now, and from
  // here on each one at once. When a write fails, they all keep waiting.
  void LogOpened();
  // The number of records so far.
  std::int32_t Count() const { return count_; }
  // Takes back what the run made while no log held its records, when the
  // log never came to hold them: the files it created (the log among them)
  // are deleted and the files it replaced put back, the folders removed
  // while empty, last first. No uninstaller can do it without a log.
  void UndoUnlogged();

  // Before the run writes a file that no numbered section lists: a copy of
  // the file there (a file record), or a created record when there is none.
  // Nothing for a path this run has written already. True when a file was
  // there and is kept. Raises platform::Exception when the copy cannot be
  // made; the file must then stay as it is.
  bool BeforeWritingFile(const std::string& path);
  // Before the run writes a file that [files] lists: a copy of the file
  // there, if any, as above.
  void BeforeReplacingFile(const std::string& path);
  // A file the program made before the run and deletes when it ends (the
  // wizard's expanded backdrop picture, which the backdrop tiles from): a
  // created record when it is there, so that a rollback after a kill takes
  // it away as the end of the program would have.
  void TemporaryFileOfTheProgram(const std::string& path);
  // Before the run creates the folder path with its missing parents: a
  // created record for each missing one, outermost first. A component
  // folder that [directories] lists gets one too: the list names every
  // component folder, made or found, and only the record tells the
  // uninstaller which ones to take away.
  void BeforeCreatingFolder(const std::string& path);

  // Before the run creates a registry key: a key record for each missing
  // key on the way, outermost first.
  void BeforeCreatingKey(platform::HKEY root, std::string_view key);
  // Before the run sets a value (newValue) or deletes it (no value), with
  // its key created when missing: the key records, then a value record with
  // the value's old state. False when that state cannot be read; the value
  // must then stay as it is.
  bool BeforeSettingValue(platform::HKEY root, std::string_view key, std::string_view name,
                          const std::optional<platform::RegistryValue>& newValue);
  // Before the run deletes a key with all it holds: an export of it.
  void BeforeDeletingTree(platform::HKEY root, std::string_view key);
  // Before the run sends the commands that fill a program group: the items
  // of the group as it is, when it exists.
  void BeforeFillingGroup(const platform::ProgmanService& progman, std::string_view group);

 private:
  void Add(core::UndoRecord record);
  // Keeps a copy of the file at path, if there is one, with its record.
  bool KeepIfPresent(const std::string& path);
  // A new name in the backup folder for record number, not yet taken.
  std::string BackupName(std::int32_t number);
  // Puts bytes, or a copy of a file, whole under name in the backup folder.
  void KeepBytes(const std::string& name, std::string_view bytes);
  void KeepCopy(const std::string& name, const std::string& path);
  void EnsureBackupFolder();
  std::string BackupPath(const std::string& name) const;
  static std::string FileKey(std::string_view path);
  static std::string RegistryKey(platform::HKEY root, std::string_view key);

  platform::FileSystem& files_;
  platform::Registry& registry_;
  UninstallLog& log_;
  std::string backupFolder_;
  bool logOpened_ = false;
  std::vector<core::UndoRecord> waiting_;
  std::int32_t count_ = 0;
  // What this run recorded or wrote already, by upper-case name: such a
  // thing was recorded when it was first met, as it stood before the run.
  std::set<std::string> filesHandled_;
  std::set<std::string> foldersKnown_;
  // Folders this run made that were certainly missing: no file can be in
  // one that the run did not write itself.
  std::set<std::string> foldersMade_;
  std::set<std::string> keysKnown_;
  std::set<std::string> valuesRecorded_;
  std::set<std::string> treesRecorded_;
};

}  // namespace vk::install
