/*
 * Puts the registry back as an uninstall log describes. UndoRecords walks the undo records from
 * last to first, restoring values and exported trees from the run's copies and deleting keys the
 * run created. RemoveBySections handles what only the log's sections name: file types, [sysreg]
 * keys and installed-software entries whose command names this log. Values are put back only while
 * they still hold what the run set, and keys are deleted only through DeleteKeyIfEmpty. Copies
 * that were used or proved unneeded go into finishedBackups_, and each outcome is counted or
 * described in the shared report.
 */
#include "uninstall/registry_removal.h"

#include <optional>

#include "core/installed_software.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_error.h"
#include "platform/files/file_system.h"
#include "platform/registry/reg_file.h"
#include "platform/registry/registry.h"

namespace vk::uninstall {
namespace {

using core::RecordedValue;
using core::UndoKind;
using core::UndoRecord;
using platform::ERROR_SUCCESS;
using platform::HKEY;

// A copy the run kept is small (a value, an exported key); anything larger
// than this is not one.
constexpr std::int64_t kLargestBackup = 64 << 20;

// Reads 64 KiB chunks until a read returns zero bytes; a failed read or a total above
// kLargestBackup (64 << 20, 67,108,864 bytes) gives no value, so at most one chunk past the limit
// is ever held.
std::optional<std::string> ReadWholeFile(platform::FileSystem& files, const std::string& path) {
  auto file = files.OpenFile(path, platform::FileAccess::kRead, platform::FileCreation::kOpenExisting);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  std::size_t done = 0;
  do {
    if (!file->Read(buffer, sizeof buffer, done)) return std::nullopt;
    bytes.append(buffer, done);
    if (static_cast<std::int64_t>(bytes.size()) > kLargestBackup) return std::nullopt;
  } while (done > 0);
  return bytes;
}

// Key paths compare without regard to case and to a trailing "\".
std::string KeyText(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  // For example "Software\Vk\" and "software\vk" both come out as "SOFTWARE\VK".
  return platform::UpperCase1252(path);
}

bool IsAtOrBelowKey(const std::string& path, const std::string& key) {
  const std::string a = KeyText(path);
  const std::string b = KeyText(key);
  // The character after the prefix must be a backslash, so SOFTWARE\VKX is not below SOFTWARE\VK.
  return a == b || (a.size() > b.size() && a.starts_with(b) && a[b.size()] == '\\');
}

// The value now: missing (with its key, or the key itself), or its data.
RecordedValue CurrentValue(platform::Registry& registry, HKEY root, const std::string& path,
                           const std::string& name) {
  RecordedValue current;
  HKEY key{};
  if (registry.RegOpenKeyA(root, path, &key) != ERROR_SUCCESS) return current;
  if (registry.RegQueryValueExA(key, name, &current.value) == ERROR_SUCCESS)
    current.state = RecordedValue::State::kData;
  else
    current.value = {};
  registry.RegCloseKey(key);
  return current;
}

// Whether a REGEDIT4 export touches nothing but key and what lies below
// it: its key lines all name them, and it deletes no key.
bool ExportStaysBelow(std::string_view text, HKEY root, const std::string& key) {
  // Lines are split at CR or LF and the empty ones a CRLF leaves are skipped. Only key lines
  // starting with "[" are checked; value lines are not.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.front() != '[') continue;
    const auto close = line.rfind(']');
    if (close == std::string_view::npos) return false;
    std::string_view name = line.substr(1, close - 1);
    // A "[-...]" line deletes a key and refuses the whole export.
    if (!name.empty() && name.front() == '-') return false;
    auto parsed = platform::ParseRegKeyName(name);
    // For key Software\Vk, a line naming the same root's Software\Vk\Sub passes, while
    // Software\Other or any other root fails.
    if (!parsed || parsed->root != root || !IsAtOrBelowKey(parsed->path, key)) return false;
  }
  return true;
}

bool KeyExists(platform::Registry& registry, HKEY root, const std::string& path) {
  HKEY key{};
  if (registry.RegOpenKeyA(root, path, &key) != ERROR_SUCCESS) return false;
  registry.RegCloseKey(key);
  return true;
}

std::string DefaultValueText(platform::Registry& registry, HKEY root, const std::string& path) {
  RecordedValue value = CurrentValue(registry, root, path, "");
  if (value.state != RecordedValue::State::kData) return {};
  return core::StringValueText(value.value.data);
}

}  // namespace

std::string RegistryPlace(HKEY root, const std::string& path) {
  return platform::FullRegKeyName({.root = root, .path = path});
}

std::string RegistryValuePlace(HKEY root, const std::string& path, const std::string& valueName) {
  return RegistryPlace(root, path) + " [" + (valueName.empty() ? "(Default)" : valueName) + "]";
}

// A key that cannot be opened counts as gone and gives true. Unreadable info, any subkey or value,
// or a failed delete gives false. Only a real delete is counted as removed.
bool RegistryRemoval::DeleteKeyIfEmpty(HKEY root, const std::string& path) {
  HKEY key{};
  if (registry_.RegOpenKeyA(root, path, &key) != ERROR_SUCCESS) return true;
  std::uint32_t subKeys = 0, values = 0;
  const bool known = registry_.RegQueryInfoKeyA(key, &subKeys, &values) == ERROR_SUCCESS;
  registry_.RegCloseKey(key);
  if (!known || subKeys != 0 || values != 0) return false;
  if (registry_.RegDeleteKeyA(root, path) != ERROR_SUCCESS) return false;
  ++report_.removed;
  return true;
}

bool RegistryRemoval::KeptBySystemKeys(const UndoRecord& record) const {
  // When the log removes system keys anyway, no record is held back for them.
  if (log_.removeSystemKeys) return false;
  for (const SystemKey& key : log_.systemKeys) {
    if (!key.root || *key.root != record.root) continue;
    // The key, what lies in it, and the keys the run made on the way to it.
    if (IsAtOrBelowKey(record.key, key.path)) return true;
    if (record.kind == UndoKind::kKey && IsAtOrBelowKey(key.path, record.key)) return true;
  }
  return false;
}

void RegistryRemoval::UndoRecords(const std::function<void()>& step) {
  const auto& records = log_.undo.records;
  // Records are undone from last to first, so a later change is undone before an earlier one it
  // may rest on, such as a value before the key holding it. step runs once per record, whatever
  // its kind or whether it was skipped.
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    switch (record->kind) {
      case UndoKind::kValue:
      case UndoKind::kKey:
      case UndoKind::kTree:
        if (KeptBySystemKeys(*record)) break;
        if (record->kind == UndoKind::kValue) UndoValue(*record);
        if (record->kind == UndoKind::kKey) UndoKey(*record);
        if (record->kind == UndoKind::kTree) UndoTree(*record);
        break;
      default:
        break;
    }
    if (step) step();
  }
}

// The old value comes from the record or, when it was saved to a file, from the backup folder. The
// write happens only while the current value is still what the run set, or when the record has no
// new value.
void RegistryRemoval::UndoValue(const UndoRecord& record) {
  const std::string place = RegistryValuePlace(record.root, record.key, record.valueName);
  RecordedValue old = record.oldValue;
  std::optional<std::string> backup;
  const RecordedValue current = CurrentValue(registry_, record.root, record.key, record.valueName);
  if (old.state == RecordedValue::State::kInFile) {
    backup = area_.BackupPath(old.file);
    auto bytes = backup ? ReadWholeFile(files_, *backup) : std::nullopt;
    if (!bytes) {
      // The copy comes before the change: without it, a value that does
      // not hold what the run set was never changed.
      if (!record.newValue || current == *record.newValue)
        report_.left.push_back(place + ": its old value (" + old.file + ") cannot be read");
      return;
    }
    old.state = RecordedValue::State::kData;
    old.value.data = std::move(*bytes);
  }
  auto finished = [&] {
    if (backup) finishedBackups_.push_back(*backup);
  };
  // The value is already the old one: no write is needed, but the copy is done with.
  if (current == old) return finished();
  if (record.newValue && current != *record.newValue) {
    report_.left.push_back(place + ": changed since the installation, left as it is");
    return;
  }
  platform::LSTATUS result = ERROR_SUCCESS;
  // An old state of missing means the run added the value, so it is deleted; ERROR_FILE_NOT_FOUND
  // from opening the key or deleting the value counts as success.
  if (old.state == RecordedValue::State::kMissing) {
    HKEY key{};
    result = registry_.RegOpenKeyA(record.root, record.key, &key);
    if (result == ERROR_SUCCESS) {
      result = registry_.RegDeleteValueA(key, record.valueName);
      registry_.RegCloseKey(key);
    }
    if (result == platform::ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
  } else {
    HKEY key{};
    // Creating rather than opening brings back a key that has gone, so the old data has somewhere
    // to go.
    result = registry_.RegCreateKeyA(record.root, record.key, &key);
    if (result == ERROR_SUCCESS) {
      result = registry_.RegSetValueExA(key, record.valueName, 0, old.value.type,
                                        old.value.data.data(),
                                        static_cast<std::uint32_t>(old.value.data.size()));
      registry_.RegCloseKey(key);
    }
  }
  if (result != ERROR_SUCCESS) {
    report_.left.push_back(place + ": cannot be put back (" + platform::WindowsErrorText(result) + ")");
    return;
  }
  ++report_.restored;
  finished();
}

void RegistryRemoval::UndoKey(const UndoRecord& record) {
  // Deleting an empty key is the only change made here; what follows only decides whether to
  // report.
  if (DeleteKeyIfEmpty(record.root, record.key)) return;
  // Keys below it are others' (a product's entry below the list of
  // installed software); values in it were added to this installation's key.
  HKEY key{};
  std::uint32_t subKeys = 0, values = 0;
  if (registry_.RegOpenKeyA(record.root, record.key, &key) == ERROR_SUCCESS) {
    registry_.RegQueryInfoKeyA(key, &subKeys, &values);
    registry_.RegCloseKey(key);
  }
  // Subkeys alone leave the key without a report line; only values are reported.
  if (values != 0) {
    report_.left.push_back(RegistryPlace(record.root, record.key) +
                           ": holds values that are not the installation's, left as it is");
  }
}

void RegistryRemoval::UndoTree(const UndoRecord& record) {
  const std::string place = RegistryPlace(record.root, record.key);
  auto backup = area_.BackupPath(record.backup);
  if (!backup) {
    report_.refused.push_back(place + ": the copy's name \"" + record.backup + "\" is not a file name");
    return;
  }
  // The key is there: the registry file never deleted it, or it has been
  // made anew since; either way it stays as it is.
  if (KeyExists(registry_, record.root, record.key)) {
    finishedBackups_.push_back(*backup);
    return;
  }
  auto text = ReadWholeFile(files_, *backup);
  if (!text) {
    report_.left.push_back(place + ": its copy " + *backup + " cannot be read");
    return;
  }
  // The copy is checked before the import so that it cannot write or delete keys other than the
  // recorded key and those below it.
  if (!ExportStaysBelow(*text, record.root, record.key)) {
    report_.refused.push_back(place + ": its copy " + *backup + " names other keys");
    return;
  }
  const platform::RegImportResult imported = platform::ImportRegFile(registry_, *text);
  // An unrecognised file or any skipped part counts as partly put back, and the copy is not marked
  // finished.
  if (!imported.recognised || !imported.skipped.empty()) {
    report_.left.push_back(place + ": not all of it could be put back from " + *backup);
    return;
  }
  ++report_.restored;
  finishedBackups_.push_back(*backup);
}

// step advances once per extension and once per system key; the installed-software pass at the end
// does not advance it.
void RegistryRemoval::RemoveBySections(const std::function<void()>& step) {
  for (const NumberedEntry& extension : log_.extensions) {
    RemoveFileType(extension.value);
    if (step) step();
  }
  if (log_.removeSystemKeys) {
    for (const SystemKey& key : log_.systemKeys) {
      RemoveSystemKey(key);
      if (step) step();
    }
  }
  RemoveEntriesNamingLog();
}

void RegistryRemoval::RemoveFileType(const std::string& extension) {
  // An empty name or a backslash would make the derived keys point somewhere other than this
  // type's own.
  if (extension.empty() || extension.find('\\') != std::string::npos) {
    report_.refused.push_back("[extensions] \"" + extension + "\": not a file type");
    return;
  }
  const HKEY root = platform::HKEY_CLASSES_ROOT;
  const std::string dotted = "." + extension;
  // For example, extension "txt" gives the keys ".txt" and "txtautofile".
  const std::string className = extension + "autofile";
  const bool dottedExists = KeyExists(registry_, root, dotted);
  const bool classExists = KeyExists(registry_, root, className);
  if (!dottedExists && !classExists) return;
  // The type is this installation's while its extension names the class
  // the installer gives it and the class opens a program of this
  // installation (or none).
  bool ours = !dottedExists || platform::EqualIgnoringCase(DefaultValueText(registry_, root, dotted),
                                                           className);
  const std::string command = DefaultValueText(registry_, root, className + "\\shell\\open\\command");
  if (!command.empty()) {
    std::string program = command;
    // A trailing " %1" is cut before classifying, so "C:\App\view.exe %1" becomes C:\App\view.exe,
    // which must lie below the target. An empty command leaves the decision to the extension's
    // class name.
    if (program.size() >= 3 && program.ends_with(" %1")) program.resize(program.size() - 3);
    const Place place = area_.Classify(program);
    ours = ours && place == Place::kInside;
  }
  if (!ours) {
    report_.left.push_back("file type " + dotted + ": now another program's, left as it is");
    return;
  }
  // Children are listed before parents so that each may be empty when its turn comes. Only default
  // values are cleared, so any other value keeps its key.
  const std::string keys[] = {className + "\\shell\\open\\command", className + "\\shell\\open",
                              className + "\\shell", className + "\\DefaultIcon", className,
                              dotted};
  bool complete = true;
  for (const std::string& path : keys) {
    HKEY key{};
    if (registry_.RegOpenKeyA(root, path, &key) == ERROR_SUCCESS) {
      registry_.RegDeleteValueA(key, "");
      registry_.RegCloseKey(key);
    }
    // The delete is called before the &&, so every key is tried even after one stays.
    complete = DeleteKeyIfEmpty(root, path) && complete;
  }
  if (!complete) {
    report_.left.push_back("file type " + dotted + ": keys that hold other values stay");
  }
}

void RegistryRemoval::RemoveSystemKey(const SystemKey& key) {
  // A root code the log does not map, or an empty path, leaves nothing to delete.
  if (!key.root || key.path.empty()) {
    report_.refused.push_back("[sysreg] k" + std::to_string(key.number) + ": no key");
    return;
  }
  if (!DeleteKeyIfEmpty(*key.root, key.path)) {
    // Without the run's records nothing tells the installation's values
    // from those that were there before.
    report_.left.push_back(RegistryPlace(*key.root, key.path) +
                           ": holds values, which may be older than the installation");
  }
}

void RegistryRemoval::RemoveEntriesNamingLog() {
  // A log path that does not normalise matches no entry, so then nothing is removed.
  auto logPath = NormalizeAbsolute(area_.LogPath());
  for (const core::InstalledProduct& product : core::ListInstalledSoftware(registry_)) {
    // An entry matches when its uninstall command's arguments normalise to this area's log path,
    // with letter case ignored.
    auto named = NormalizeAbsolute(core::SplitUninstallCommand(product.uninstallString).arguments);
    if (!named || !logPath || !SamePath(*named, *logPath)) continue;
    const std::string path = std::string(core::kUninstallKeyPath) + "\\" + product.keyName;
    HKEY key{};
    if (registry_.RegOpenKeyA(platform::HKEY_LOCAL_MACHINE, path, &key) == ERROR_SUCCESS) {
      // Only DisplayName and UninstallString are deleted; the key goes only if that leaves it
      // empty.
      registry_.RegDeleteValueA(key, "DisplayName");
      registry_.RegDeleteValueA(key, "UninstallString");
      registry_.RegCloseKey(key);
    }
    if (!DeleteKeyIfEmpty(platform::HKEY_LOCAL_MACHINE, path)) {
      report_.left.push_back(RegistryPlace(platform::HKEY_LOCAL_MACHINE, path) +
                             ": holds other values, left as it is");
    }
  }
}

}  // namespace vk::uninstall
