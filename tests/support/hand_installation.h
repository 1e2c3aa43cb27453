#pragma once
// An installation made by hand the way the installation run makes one:
// the same log sections in the same order, and every change recorded in
// [undo] before it is made, copies of replaced files in the backup folder,
// stamps of finished files. The uninstaller's tests build exact cases
// with it (a file replaced, a value that existed, a group that was there)
// without a medium.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/program_context.h"
#include "core/undo_record.h"
#include "platform/files/ini_file.h"
#include "platform/registry/registry.h"

namespace vk::testing {

class HandInstallation {
 public:
  HandInstallation(const core::ProgramContext& context, std::string target,
                   std::string product = "Sample Viewer");

  const std::string& Target() const { return target_; }
  std::string LogPath() const { return target_ + "\\setup\\uninst.log"; }
  std::string BackupFolder() const { return target_ + "\\setup\\backup"; }
  platform::TIniFile& Log() { return *log_; }

  // The setup folder with setup.tmp and the ReadMe copy, the log's header,
  // counts, identity and texts, and the uninstaller program when missing.
  void Begin();
  // A component folder, as "\bin\".
  void AddFolder(const std::string& relative);
  // A file, as "\bin\viewer.exe", with its bytes and a time of its own.
  void AddFile(const std::string& relative, const std::string& bytes);
  // A file type opened by a program of the installation.
  void AddFileType(const std::string& extension, const std::string& programRelative);
  // Program Manager's group with items (program path below the target, title).
  void AddGroup(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& items);
  // A [sysreg] entry: a string value in a key.
  void AddSystemValue(std::int32_t rootCode, const std::string& key, const std::string& name,
                      const std::string& data, bool remove = true);
  // The entry in the list of installed software.
  void AddUninstallEntry();
  // What the completion dialog does: the temporary files go, the log closes.
  void Complete();

  // Sets a string value with its records (keys made on the way, the old
  // value), as every registry write of the run.
  void SetString(platform::HKEY root, const std::string& key, const std::string& name,
                 const std::string& text);

 private:
  void Record(const core::UndoRecord& record);
  void RecordCreated(const std::string& path);
  // Records and creates every missing folder of path, outermost first.
  void CreateFolders(const std::string& path);
  void WriteBytes(const std::string& path, const std::string& bytes);
  // Keeps a copy of an existing file before it is replaced.
  void KeepCopy(const std::string& path);

  const core::ProgramContext& context_;
  std::string target_;
  std::string product_;
  std::unique_ptr<platform::TIniFile> log_;
  std::int32_t records_ = 0;
  std::int32_t files_ = 0;
  std::int32_t folders_ = 0;
  std::int32_t extensions_ = 0;
  std::int32_t systemKeys_ = 0;
  std::int32_t backups_ = 0;
};

}  // namespace vk::testing
