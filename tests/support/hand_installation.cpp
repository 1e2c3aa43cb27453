/*
 * Builds an installation directly on the test machine's files and registry, writing the same
 * uninstall log and undo records the installation run writes. Begin must run first, because it
 * creates the log that every Add method and Record write into. Each Add method logs its entry and
 * undo records, and records changes before making them. Replaced files are first copied into the
 * backup folder under numbered names. Complete deletes the two temporary setup files, writes the
 * log out and drops it, so no Add call may follow it.
 */
#include "tests/support/hand_installation.h"

#include <stdexcept>

#include "platform/files/file_system.h"
#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "platform/toolkit/dde_client_conv.h"

namespace vk::testing {

using core::RecordedValue;
using core::UndoKind;
using core::UndoRecord;
using platform::HKEY;

namespace {

// Starts at index 3 to skip a drive root such as "C:\", so the root itself is never listed. For
// "C:\a\b", index 4 is a backslash and gives "C:\a", and the end (6) gives "C:\a\b". A path
// shorter than three characters yields an empty chain.
std::vector<std::string> FolderChain(const std::string& path) {
  // "C:\a\b" gives "C:\a", "C:\a\b".
  std::vector<std::string> chain;
  for (std::size_t at = 3; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '\\') chain.push_back(path.substr(0, at));
  }
  return chain;
}

// Reads a value as it stands before a write. If the key cannot be opened, the value comes back as
// default-constructed. If the value is missing, its data is cleared and its state is left
// untouched.
RecordedValue Current(platform::Registry& registry, HKEY root, const std::string& key,
                      const std::string& name) {
  RecordedValue value;
  HKEY handle{};
  if (registry.RegOpenKeyA(root, key, &handle) != platform::ERROR_SUCCESS) return value;
  if (registry.RegQueryValueExA(handle, name, &value.value) == platform::ERROR_SUCCESS)
    value.state = RecordedValue::State::kData;
  else
    value.value = {};
  registry.RegCloseKey(handle);
  return value;
}

}  // namespace

HandInstallation::HandInstallation(const core::ProgramContext& context, std::string target,
                                   std::string product)
    : context_(context), target_(std::move(target)), product_(std::move(product)) {}

// Records are numbered from 1 in the order they are written, and the log must already exist.
void HandInstallation::Record(const UndoRecord& record) {
  core::WriteUndoRecord(*log_, ++records_, record);
}

void HandInstallation::RecordCreated(const std::string& path) {
  Record({.kind = UndoKind::kCreated, .path = path});
}

// Each folder is recorded before it is created, so a failed creation still leaves a record behind
// it.
void HandInstallation::CreateFolders(const std::string& path) {
  for (const std::string& folder : FolderChain(path)) {
    if (context_.files.DirectoryExists(folder)) continue;
    RecordCreated(folder);
    if (!context_.files.CreateDirectories(folder)) throw std::runtime_error("cannot make " + folder);
  }
}

// The file is created or replaced whole; a failed open or write throws with the path.
void HandInstallation::WriteBytes(const std::string& path, const std::string& bytes) {
  auto file = context_.files.OpenFile(path, platform::FileAccess::kWrite,
                                      platform::FileCreation::kCreateAlways);
  if (!file || !file->Write(bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
}

// Backup names run b1, b2, ... and the counter advances even without a log. Begin relies on this
// to name the log's own copy once the log exists.
void HandInstallation::KeepCopy(const std::string& path) {
  const std::string name = "b" + std::to_string(++backups_);
  if (log_) {
    // The backup folder's creation is recorded only the first time, when it does not yet exist.
    if (!context_.files.DirectoryExists(BackupFolder())) RecordCreated(BackupFolder());
    Record({.kind = UndoKind::kFile, .path = path, .backup = name});
  }
  context_.files.CreateDirectories(BackupFolder());
  // Whole under its name, or not there at all.
  const std::string partial = BackupFolder() + "\\" + name + ".partial";
  context_.files.CopyFile(path, partial, platform::ExistingTarget::kReplace);
  context_.files.MoveFile(partial, BackupFolder() + "\\" + name, platform::ExistingTarget::kReplace);
}

void HandInstallation::Begin() {
  // The run makes its folders before the log exists, and records them once
  // it does.
  std::vector<std::string> missing;
  // Missing folders are listed before they are created, since nothing can be recorded until the
  // log exists.
  for (const std::string& folder : FolderChain(target_ + "\\setup"))
    if (!context_.files.DirectoryExists(folder)) missing.push_back(folder);
  context_.files.CreateDirectories(target_ + "\\setup");
  // An earlier log is kept and a new one begins in its place; its record
  // follows once the new log exists.
  const bool logExisted = context_.files.FileExists(LogPath());
  const bool backupFolderExisted = context_.files.DirectoryExists(BackupFolder());
  if (logExisted) {
    KeepCopy(LogPath());
    // The old log is deleted after copying, so the new log starts from no file.
    context_.files.DeleteFile(LogPath());
  }
  log_ = std::make_unique<platform::TIniFile>(context_.files, LogPath());
  log_->WriteString("important!", "c", "velmor-kit installer, uninstall log");
  log_->WriteString("important!", "i1", "This file is needed to uninstall software " + product_);
  log_->WriteString("important!", "i2", "Do not change something manually in this file!");
  // Each count begins at zero and is rewritten as entries are added.
  for (const char* section : {"files", "directories", "extensions"}) log_->WriteInteger(section, "total", 0);
  log_->WriteString("uninstall", "versionname", "velmor-kit");
  log_->WriteString("uninstall", "version", "2");
  log_->WriteString("uninstall", "subversion", "0");
  const std::pair<const char*, const char*> texts[] = {
      {"l11", "Cancel"},
      {"l15", "Exit Setup"},
      {"l10", "Please wait..."},
      {"l55", "Sample Viewer Uninstall"},
      {"l56", "Do you want to remove Sample Viewer and all of its components?"},
      {"l57", "Removing Sample Viewer..."},
      {"l58", "Sample Viewer has been removed from your computer."},
      {"l59", "Some files could not be removed; you may delete them yourself."},
      {"l60", "Remove"}};
  for (const auto& [key, text] : texts) log_->WriteString("language", key, text);
  log_->WriteString("uninstall", "name", product_);
  log_->WriteString("uninstall", "language", "english");
  log_->WriteString("uninstall", "directory", target_);
  // Records follow in this order: folders made by this run, then the backup folder, then the log
  // itself. The log's backup name is "b" plus the current count, which matches the name KeepCopy
  // chose because no other copy was taken in between.
  for (const std::string& folder : missing) RecordCreated(folder);
  if (logExisted) {
    if (!backupFolderExisted) RecordCreated(BackupFolder());
    Record({.kind = UndoKind::kFile, .path = LogPath(), .backup = "b" + std::to_string(backups_)});
  } else {
    RecordCreated(LogPath());
  }

  // An existing file is copied before it is overwritten; a new one is recorded as created.
  for (const char* name : {"setup.tmp", "readme.txt"}) {
    const std::string path = target_ + "\\setup\\" + name;
    if (context_.files.FileExists(path)) {
      KeepCopy(path);
    } else {
      RecordCreated(path);
    }
    WriteBytes(path, std::string("the run's ") + name + "\r\n");
  }
  const std::string program = context_.files.GetWindowsDirectory() + "\\uninst-vk.exe";
  // An uninstaller that is already present is neither recorded nor overwritten.
  if (!context_.files.FileExists(program)) {
    RecordCreated(program);
    WriteBytes(program, "the uninstaller\n");
  }
}

void HandInstallation::AddFolder(const std::string& relative) {
  std::string path = target_ + relative;
  // With target "C:\vk", "\bin\" becomes "C:\vk\bin", while the log keeps "\bin\" as given.
  if (path.ends_with('\\')) path.pop_back();
  CreateFolders(path);
  log_->WriteString("directories", "d" + std::to_string(++folders_), relative);
  log_->WriteInteger("directories", "total", folders_);
}

void HandInstallation::AddFile(const std::string& relative, const std::string& bytes) {
  const std::string path = target_ + relative;
  const std::string number = std::to_string(++files_);
  // The replaced file is backed up before the new bytes overwrite it.
  if (context_.files.FileExists(path)) KeepCopy(path);
  log_->WriteString("files", "f" + number, relative);
  log_->WriteInteger("files", "total", files_);
  WriteBytes(path, bytes);
  // 2001-02-03 04:05:06, as the run dates a file from its archive.
  context_.files.SetFileDosTime(path, (21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3);
  platform::FileStamp stamp;
  // The stamp is read back after the time is set, so the logged stamp reflects that time. It goes
  // under the same f number as the file's entry.
  context_.files.GetFileStamp(path, stamp);
  log_->WriteString(core::kStampsSection, "f" + number, core::FormatFileStamp(stamp));
}

void HandInstallation::SetString(HKEY root, const std::string& key, const std::string& name,
                                 const std::string& text) {
  // Every key missing on the way, outermost first.
  std::string path;
  // Stops at every backslash and at the end. For "A\B\C" it checks "A", "A\B" and "A\B\C", and
  // records each missing key before any key is created.
  for (std::size_t at = 0; at <= key.size(); ++at) {
    if (at != key.size() && key[at] != '\\') continue;
    path = key.substr(0, at);
    HKEY handle{};
    if (context_.registry.RegOpenKeyA(root, path, &handle) == platform::ERROR_SUCCESS) {
      context_.registry.RegCloseKey(handle);
    } else {
      Record({.kind = UndoKind::kKey, .root = root, .key = path});
    }
  }
  RecordedValue next;
  next.state = RecordedValue::State::kData;
  // The terminating NUL is part of the data, so the size passed below counts it.
  next.value = {platform::REG_SZ, text + '\0'};
  // The old value is read before the write below, so the record holds what was there.
  Record({.kind = UndoKind::kValue,
          .root = root,
          .key = key,
          .valueName = name,
          .oldValue = Current(context_.registry, root, key, name),
          .newValue = next});
  HKEY handle{};
  // Creating the full key path makes every key recorded above.
  context_.registry.RegCreateKeyA(root, key, &handle);
  context_.registry.RegSetValueExA(handle, name, 0, platform::REG_SZ, next.value.data.data(),
                                   static_cast<std::uint32_t>(next.value.data.size()));
  context_.registry.RegCloseKey(handle);
}

void HandInstallation::AddFileType(const std::string& extension, const std::string& programRelative) {
  log_->WriteString("extensions", "e" + std::to_string(++extensions_), extension);
  // For extension "svd", ".svd" points at class "svdautofile", which carries the icon and the open
  // command.
  const std::string className = extension + "autofile";
  const std::string program = target_ + programRelative;
  SetString(platform::HKEY_CLASSES_ROOT, "." + extension, "", className);
  SetString(platform::HKEY_CLASSES_ROOT, className, "", "Sample document");
  SetString(platform::HKEY_CLASSES_ROOT, className + "\\DefaultIcon", "", program + ",1");
  SetString(platform::HKEY_CLASSES_ROOT, className + "\\shell\\open\\command", "", program + " %1");
  log_->WriteInteger("extensions", "total", extensions_);
}

void HandInstallation::AddGroup(const std::string& name,
                                const std::vector<std::pair<std::string, std::string>>& items) {
  // A group that already exists is recorded with its item titles, so its earlier contents are
  // known.
  if (auto existing = context_.services.Progman().FindGroup(name)) {
    UndoRecord record;
    record.kind = UndoKind::kGroup;
    record.group = name;
    for (const auto& item : existing->items) record.items.push_back(item.title);
    Record(record);
  }
  log_->WriteString("uninstall", "prggrp", name);
  // One macro string holds the group and all its items, for example
  // "[CreateGroup(G)][AddItem(C:\vk\bin\viewer.exe,Viewer)]", with each program path prefixed by
  // the target.
  std::string commands = "[CreateGroup(" + name + ")]";
  for (const auto& [program, title] : items)
    commands += "[AddItem(" + target_ + program + "," + title + ")]";
  toolkit::TDdeClientConv conversation(context_.services.Dde());
  conversation.SetLink("Progman", "");
  conversation.OpenLink();
  conversation.ExecuteMacro(commands, true);
  conversation.CloseLink();
}

void HandInstallation::AddSystemValue(std::int32_t rootCode, const std::string& key,
                                      const std::string& name, const std::string& data, bool remove) {
  // The remove flag is written only with the first entry. Total is then set to 1 before the write
  // and rewritten after it.
  if (systemKeys_ == 0) {
    log_->WriteBool("sysreg", "remove", remove);
    log_->WriteInteger("sysreg", "total", 1);
  }
  SetString(*core::RootFromCode(rootCode), key, name, data);
  // Entries are numbered k1/p1, k2/p2, ..., holding the root code and the key path.
  const std::string number = std::to_string(++systemKeys_);
  log_->WriteInteger("sysreg", "total", systemKeys_);
  log_->WriteInteger("sysreg", "k" + number, rootCode);
  log_->WriteString("sysreg", "p" + number, key);
}

void HandInstallation::AddUninstallEntry() {
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product_;
  SetString(platform::HKEY_LOCAL_MACHINE, key, "DisplayName", product_);
  // The command line is the uninstaller in the Windows directory, a space, then the log path.
  SetString(platform::HKEY_LOCAL_MACHINE, key, "UninstallString",
            context_.files.GetWindowsDirectory() + "\\uninst-vk.exe " + LogPath());
}

void HandInstallation::Complete() {
  for (const char* name : {"setup.tmp", "readme.txt"})
    context_.files.DeleteFile(target_ + "\\setup\\" + name);
  // The log is written out and then released, after which Log() and every Add method would
  // dereference an empty pointer.
  log_->UpdateFile();
  log_.reset();
}

}  // namespace vk::testing
