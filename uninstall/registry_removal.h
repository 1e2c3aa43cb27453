#pragma once
// The uninstaller's registry work. With the run's records, each value is
// put back as it was (while it still holds what the run set), each key the
// run created goes once it is empty again, and each key tree the registry
// file deleted comes back from its export. A log without records is undone
// from its sections: the file types that still name this installation, the
// [sysreg] keys that are empty, and the entry in the list of installed
// software that names the log.

#include <functional>
#include <string>
#include <vector>

#include "uninstall/installation_area.h"
#include "uninstall/installation_log.h"
#include "uninstall/uninstall_report.h"

namespace vk::platform {
class FileSystem;
class Registry;
}  // namespace vk::platform

namespace vk::uninstall {

class RegistryRemoval {
 public:
  RegistryRemoval(platform::Registry& registry, platform::FileSystem& files,
                  const InstallationLog& log, const InstallationArea& area,
                  UninstallReport& report)
      : registry_(registry), files_(files), log_(log), area_(area), report_(report) {}

  // The value, key and tree records, newest first; step() after each.
  // [sysreg] keys stay with their records when the log says not to remove
  // them.
  void UndoRecords(const std::function<void()>& step);
  // Without records: the file types, the [sysreg] keys and the entry.
  void RemoveBySections(const std::function<void()>& step);
  // Removes the entries of the list of installed software whose
  // UninstallString names the log.
  void RemoveEntriesNamingLog();

  // The backup files of records that are done with (put back, or nothing
  // to do); the uninstaller deletes them.
  const std::vector<std::string>& FinishedBackups() const { return finishedBackups_; }

 private:
  void UndoValue(const core::UndoRecord& record);
  void UndoKey(const core::UndoRecord& record);
  void UndoTree(const core::UndoRecord& record);
  bool KeptBySystemKeys(const core::UndoRecord& record) const;
  void RemoveFileType(const std::string& extension);
  void RemoveSystemKey(const SystemKey& key);
  // Deletes root\path when it has neither values nor subkeys; true when it
  // is gone.
  bool DeleteKeyIfEmpty(platform::HKEY root, const std::string& path);

  platform::Registry& registry_;
  platform::FileSystem& files_;
  const InstallationLog& log_;
  const InstallationArea& area_;
  UninstallReport& report_;
  std::vector<std::string> finishedBackups_;
};

// "HKEY_CURRENT_USER\Software\Example", and with a value name
// "HKEY_CURRENT_USER\Software\Example [Path]" ("[(Default)]" for the
// default value), for the report.
std::string RegistryPlace(platform::HKEY root, const std::string& path);
std::string RegistryValuePlace(platform::HKEY root, const std::string& path,
                               const std::string& valueName);

}  // namespace vk::uninstall
