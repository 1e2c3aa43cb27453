#pragma once
// A snapshot of a whole test machine, and the comparison that lists every
// difference between two of them, so that a test can say "the machine is as
// it was before the installation" and name what is not:
//   - every file and folder under the prefix and under any other folder
//     given (a target on a drive of its own): for a file its bytes,
//     modification time and attributes, for a folder its attributes;
//   - the registry as an export of every root, not registry.db's bytes;
//   - the desktop menu files under the machine's XDG folders, by content,
//     and the installer's own folders there (the desktop's standard
//     folders, once made, may stay).
// A folder's time is not compared: it changes whenever an entry comes and
// goes, and nothing can set it back through the file functions. Times of
// the last access and of the last status change are not compared either.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vk::platform {
class Registry;
}

namespace vk::testing {

class TestMachine;

struct SnapshotEntry {
  bool folder = false;
  std::uint32_t attributes = 0;
  std::int64_t modified = 0;  // files: nanoseconds since 1970
  std::string bytes;          // files
  bool operator==(const SnapshotEntry&) const = default;
};

struct MachineSnapshot {
  // By host path relative to the machine's temporary root, with "/".
  std::map<std::string, SnapshotEntry> files;
  // Each value line of the export with its key: "[HKEY_...\Key] "name"=...".
  std::vector<std::string> registry;
  std::map<std::string, std::string> desktop;
};

// Folders of the machine other than the prefix to include (host paths).
MachineSnapshot TakeSnapshot(TestMachine& machine, platform::Registry& registry,
                             const std::vector<std::filesystem::path>& moreFolders = {});

// One line per difference, empty when there is none.
std::vector<std::string> SnapshotDifferences(const MachineSnapshot& before,
                                             const MachineSnapshot& after);

// The names of what differs: file paths, registry lines ("[KEY]" or "[KEY]
// value") and desktop files; for telling what a piece of work touched.
std::set<std::string> ChangedEntries(const MachineSnapshot& before, const MachineSnapshot& after);

// For EXPECT_TRUE: succeeds when the snapshots are equal, else lists every
// difference.
::testing::AssertionResult SameMachine(const MachineSnapshot& before, const MachineSnapshot& after);

}  // namespace vk::testing
