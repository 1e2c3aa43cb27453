/*
 * Builds and compares snapshots of a test machine. TakeSnapshot walks the prefix and any extra
 * host folders into a path-keyed map of entries, stores the registry as exported lines, and reads
 * the desktop files under the two XDG folders. SnapshotDifferences, ChangedEntries and SameMachine
 * then compare a snapshot taken before some work with one taken after it. All three walk both
 * sides, so they report entries present on only one side as well as entries whose contents differ.
 */
#include "tests/support/machine_snapshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "platform/registry/reg_file.h"
#include "platform/registry/registry.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_machine.h"

namespace vk::testing {
namespace fs = std::filesystem;

namespace {

// The registry's own files are compared by the export instead.
bool IsRegistryFile(const fs::path& path, const fs::path& prefix) {
  // Only names directly inside the prefix count, so a file with such a name deeper down is still
  // snapshotted. Any name beginning with "registry.db" is skipped, not just the exact one.
  return path.parent_path() == prefix && path.filename().string().starts_with("registry.db");
}

// A path inside the machine root is keyed relative to it, and any other path by its full host
// path. With root /r, "/r/p/x" gives "p/x", while "/other/x" gives "../other/x" relatively, whose
// leading ".." sends it to the full "/other/x".
std::string Name(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  return path.generic_string();
}

// lstat reads a link itself rather than its target. A path it cannot read yields 0, which compares
// equal to any other unreadable path.
std::int64_t ModifiedNanoseconds(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Error codes are passed to every filesystem call so a missing or unreadable entry does not throw.
// A folder that does not exist adds nothing.
void AddFolder(TestMachine& machine, const fs::path& folder, std::map<std::string, SnapshotEntry>& files) {
  std::error_code error;
  if (!fs::exists(folder, error)) return;
  const fs::path prefix = machine.Machine().Prefix();
  for (auto it = fs::recursive_directory_iterator(folder, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    if (IsRegistryFile(path, prefix)) continue;
    SnapshotEntry entry;
    // A symlink to a folder does not count as a folder, so it gets the file fields below.
    entry.folder = it->is_directory(error) && !it->is_symlink(error);
    // A path that maps into the Windows view takes its attributes from the machine's own file
    // functions. Any other path falls back to 1 when the owner cannot write it and to 0 otherwise.
    if (auto windows = machine.Machine().ToWindows(path)) {
      entry.attributes = machine.Files().GetFileAttributes(*windows);
    } else {
      struct stat info {};
      ::lstat(path.c_str(), &info);
      entry.attributes = (info.st_mode & S_IWUSR) ? 0 : 1;
    }
    // Folders keep modified at zero and bytes empty, so only their kind and attributes take part
    // in comparisons.
    if (!entry.folder) {
      entry.modified = ModifiedNanoseconds(path);
      entry.bytes = ReadFile(path);
    }
    // Entries are keyed by Name, so a path reached from two given folders is stored once, and the
    // later walk's entry wins.
    files[Name(path, machine.Root())] = std::move(entry);
  }
}

// Files are stored by content. A folder is stored only when its name contains the installer's
// folder name, as the marker "(folder)", so its coming and going still shows.
void AddDesktopFiles(const fs::path& folder, const fs::path& root,
                     std::map<std::string, std::string>& desktop) {
  std::error_code error;
  if (!fs::exists(folder, error)) return;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    // The desktop's own folders (menus, applications) may stay once made;
    // the installer's (velmor-kit) are compared like its files.
    const std::string name = Name(it->path(), root);
    if (!it->is_directory(error)) {
      desktop[name] = ReadFile(it->path());
    } else if (name.find("velmor-kit") != std::string::npos) {
      desktop[name] = "(folder)";
    }
  }
}

// Used only in messages, which show a file's size rather than its bytes.
std::string Describe(const SnapshotEntry& entry) {
  return entry.folder ? "folder" : "file of " + std::to_string(entry.bytes.size()) + " bytes";
}

}  // namespace

// The prefix is always walked first; extra folders overlapping it just overwrite the same keys.
MachineSnapshot TakeSnapshot(TestMachine& machine, platform::Registry& registry,
                             const std::vector<fs::path>& moreFolders) {
  MachineSnapshot snapshot;
  AddFolder(machine, machine.Machine().Prefix(), snapshot.files);
  for (const fs::path& folder : moreFolders) AddFolder(machine, folder, snapshot.files);
  snapshot.registry = platform::ExportRegLines(registry);
  AddDesktopFiles(machine.Machine().XdgDataHome(), machine.Root(), snapshot.desktop);
  AddDesktopFiles(machine.Machine().XdgConfigHome(), machine.Root(), snapshot.desktop);
  return snapshot;
}

// Output order is file changes and removals in key order, then new files, then registry removals
// and additions, then desktop changes, removals and additions. One file can give up to three
// lines, for bytes, time and attributes; a change of kind gives a single line instead.
std::vector<std::string> SnapshotDifferences(const MachineSnapshot& before,
                                             const MachineSnapshot& after) {
  std::vector<std::string> differences;
  for (const auto& [name, entry] : before.files) {
    auto now = after.files.find(name);
    if (now == after.files.end()) {
      differences.push_back("gone: " + name + " (" + Describe(entry) + ")");
      continue;
    }
    const SnapshotEntry& later = now->second;
    if (entry.folder != later.folder) {
      differences.push_back("changed: " + name + " was a " + Describe(entry) + ", is a " + Describe(later));
      continue;
    }
    if (entry.bytes != later.bytes)
      differences.push_back("changed: " + name + " bytes (" + std::to_string(entry.bytes.size()) +
                            " before, " + std::to_string(later.bytes.size()) + " after)");
    if (entry.modified != later.modified)
      differences.push_back("changed: " + name + " time (" + std::to_string(entry.modified) +
                            " before, " + std::to_string(later.modified) + " after)");
    if (entry.attributes != later.attributes)
      differences.push_back("changed: " + name + " attributes (" + std::to_string(entry.attributes) +
                            " before, " + std::to_string(later.attributes) + " after)");
  }
  for (const auto& [name, entry] : after.files) {
    if (!before.files.contains(name)) differences.push_back("new: " + name + " (" + Describe(entry) + ")");
  }
  std::vector<std::string> gone, added;
  // set_difference needs both registry vectors sorted in the same order to yield exactly the lines
  // found on one side only.
  std::set_difference(before.registry.begin(), before.registry.end(), after.registry.begin(),
                      after.registry.end(), std::back_inserter(gone));
  std::set_difference(after.registry.begin(), after.registry.end(), before.registry.begin(),
                      before.registry.end(), std::back_inserter(added));
  for (const auto& line : gone) differences.push_back("registry gone: " + line);
  for (const auto& line : added) differences.push_back("registry new: " + line);
  for (const auto& [name, content] : before.desktop) {
    auto now = after.desktop.find(name);
    if (now == after.desktop.end()) {
      differences.push_back("desktop gone: " + name);
    } else if (now->second != content) {
      differences.push_back("desktop changed: " + name);
    }
  }
  for (const auto& [name, content] : after.desktop) {
    if (!before.desktop.contains(name)) differences.push_back("desktop new: " + name);
  }
  return differences;
}

// Files, desktop files and registry lines share one set, so a name appearing in more than one of
// them is listed once. The generic compare lambda serves both map types because SnapshotEntry and
// std::string both have ==.
std::set<std::string> ChangedEntries(const MachineSnapshot& before, const MachineSnapshot& after) {
  std::set<std::string> changed;
  auto compare = [&](const auto& a, const auto& b) {
    for (const auto& [name, entry] : a) {
      auto other = b.find(name);
      if (other == b.end() || !(other->second == entry)) changed.insert(name);
    }
  };
  compare(before.files, after.files);
  compare(after.files, before.files);
  compare(before.desktop, after.desktop);
  compare(after.desktop, before.desktop);
  // A changed registry value gives two entries here, its old and its new line, since each appears
  // on only one side.
  std::set_symmetric_difference(before.registry.begin(), before.registry.end(),
                                after.registry.begin(), after.registry.end(),
                                std::inserter(changed, changed.end()));
  return changed;
}

::testing::AssertionResult SameMachine(const MachineSnapshot& before, const MachineSnapshot& after) {
  // The failure message starts with the count, then gives one indented line per difference in
  // SnapshotDifferences' order.
  const std::vector<std::string> differences = SnapshotDifferences(before, after);
  if (differences.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << differences.size() << " difference(s) from the machine before:";
  for (const auto& line : differences) failure << "\n  " << line;
  return failure;
}

}  // namespace vk::testing
