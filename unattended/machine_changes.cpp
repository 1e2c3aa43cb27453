/*
 * Captures a machine's drives, registry and desktop menu files as comparable text, and turns two
 * captures into change lines. CaptureMachine walks every drive but the medium's into Windows paths
 * with sizes, exports the registry as lines, and lists the files under the desktop folders.
 * DescribeChanges looks only at what the after state holds, so it reports additions and
 * alterations, never removals. VolumesOfFiles pairs the uninstall log's numbered file entries, in
 * order, with the chosen components' file lists to name each file's data volume.
 */
#include "unattended/machine_changes.h"

#include <filesystem>
#include <system_error>

#include "core/data_volume.h"
#include "core/file_entry.h"
#include "core/installed_software.h"
#include "platform/base/windows_case.h"
#include "platform/files/ini_file.h"
#include "platform/machine/machine.h"
#include "platform/registry/reg_file.h"

namespace vk::unattended {

namespace fs = std::filesystem;

namespace {

void AddDrive(const platform::Machine& machine, char letter, const fs::path& folder,
              MachineState& state) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  // Errors go into error rather than being thrown.
  for (auto it = fs::recursive_directory_iterator(folder, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::string path = std::string(1, letter) + ":";
    // A host entry a/b under drive C becomes C:\a\b, each part mapped back through FromHostName.
    for (const fs::path& part : fs::relative(it->path(), folder))
      path += "\\" + machine.FromHostName(part.string());
    if (it->is_directory(error)) {
      // A folder has no size; DescribeChanges reads that as a folder.
      state.files[path] = std::nullopt;
    } else {
      state.files[path] = static_cast<std::int64_t>(it->file_size(error));
    }
  }
}

void AddMenuFiles(const fs::path& folder, const std::string& name, MachineState& state) {
  std::error_code error;
  // An empty path, no desktop folder set, adds nothing.
  if (folder.empty() || !fs::is_directory(folder, error)) return;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Only files are listed, as name/relative path with forward slashes, e.g.
    // data/applications/x.desktop.
    if (!it->is_directory(error))
      state.menu.insert(name + "/" + fs::relative(it->path(), folder).generic_string());
  }
}

bool Within(const std::string& line, const std::string& keyStart) {
  // Compares upper-cased texts, so case never decides whether a line falls under a key.
  return platform::UpperCase1252(line).starts_with(platform::UpperCase1252(keyStart));
}

}  // namespace

MachineState CaptureMachine(const platform::Machine& machine, platform::Registry& registry) {
  MachineState state;
  for (const auto& [letter, folder] : machine.Drives()) {
    // The medium's drive is left out, so the medium's own files never show as changes.
    if (letter != machine.MediumLetter()) AddDrive(machine, letter, folder, state);
  }
  for (std::string& line : platform::ExportRegLines(registry)) state.registry.insert(std::move(line));
  AddMenuFiles(machine.XdgDataHome(), "data", state);
  AddMenuFiles(machine.XdgConfigHome(), "config", state);
  return state;
}

std::map<std::string, std::string> VolumesOfFiles(const platform::TIniFile& description,
                                                  const platform::TIniFile& log,
                                                  const std::string& targetFolder,
                                                  const std::array<bool, 7>& components) {
  std::map<std::string, std::string> volumes;
  // recorded counts every file of every chosen component, those with an empty log entry included,
  // so log key fN stays paired with the Nth file listed.
  int recorded = 0;
  for (int k = 1; k <= core::kOptionCount; ++k) {
    // components is indexed from 0, so component k is at k-1.
    if (!components[k - 1]) continue;
    for (const core::FileEntry& entry : core::ReadFileList(description, k)) {
      const std::string logged = log.ReadString("files", "f" + std::to_string(++recorded), "");
      if (logged.empty()) continue;
      // Keyed by the upper-cased target plus logged name, the form DescribeChanges looks up.
      volumes[platform::UpperCase1252(targetFolder + logged)] =
          core::FirstVolumeName(entry.FirstVolume);
    }
  }
  return volumes;
}

std::vector<std::string> DescribeChanges(const MachineState& before, const MachineState& after,
                                         const std::map<std::string, std::string>& volumes) {
  std::vector<std::string> lines;
  for (const auto& [path, size] : after.files) {
    const auto old = before.files.find(path);
    // Entries the same as before, folders included, are skipped.
    if (old != before.files.end() && old->second == size) continue;
    // A folder is reported only when new; a file turned into a folder reports nothing.
    if (!size) {
      if (old == before.files.end()) lines.push_back("folder " + path);
      continue;
    }
    std::string line = "file " + path + ", " + std::to_string(*size) + " bytes";
    if (const auto volume = volumes.find(platform::UpperCase1252(path)); volume != volumes.end())
      line += ", from " + volume->second;
    // A path that was a folder before shows as replacing one of 0 bytes.
    if (old != before.files.end()) line += ", replacing one of " + std::to_string(old->second.value_or(0)) + " bytes";
    lines.push_back(line);
  }
  for (const std::string& entry : after.menu) {
    if (!before.menu.contains(entry)) lines.push_back("menu entry " + entry);
  }
  // The trailing backslash makes only lines of keys below the uninstall path match.
  const std::string uninstallKey =
      "[HKEY_LOCAL_MACHINE\\" + std::string(core::kUninstallKeyPath) + "\\";
  std::vector<std::string> fileTypes, other, uninstall;
  for (const std::string& line : after.registry) {
    if (before.registry.contains(line)) continue;
    if (Within(line, "[HKEY_CLASSES_ROOT\\")) {
      fileTypes.push_back("file type " + line);
    } else if (Within(line, uninstallKey)) {
      uninstall.push_back("uninstall entry " + line);
    } else {
      other.push_back("registry " + line);
    }
  }
  // The groups follow in this order whatever the order of the registry set; within each group
  // lines keep the set's order.
  for (auto* group : {&fileTypes, &other, &uninstall}) lines.insert(lines.end(), group->begin(), group->end());
  return lines;
}

}  // namespace vk::unattended
