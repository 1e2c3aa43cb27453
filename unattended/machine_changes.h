#pragma once
// What an installation changes on a machine, as lines a person reads: the
// folders and files it makes (with sizes, and the data volume a product
// file comes from), the menu entries, the file types, the other registry
// keys and values, and the entry in the list of installed software. The
// plan and a real installation describe themselves with the same two
// functions, so that they can be compared line for line.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vk::platform {
class Machine;
class Registry;
class TIniFile;
}  // namespace vk::platform

namespace vk::unattended {

struct MachineState {
  // Every file and folder on the machine's drives but the medium's, by
  // Windows path; a file's size, no value for a folder.
  std::map<std::string, std::optional<std::int64_t>> files;
  std::set<std::string> registry;  // ExportRegLines
  std::set<std::string> menu;      // files below the desktop's folders, "data/..." "config/..."
};

MachineState CaptureMachine(const platform::Machine& machine, platform::Registry& registry);

// The data volume each product file of an installation comes from, by its
// Windows path in upper case: the log's [files], which the run writes in
// the order of the chosen components' file lists, matched with those lists.
std::map<std::string, std::string> VolumesOfFiles(const platform::TIniFile& description,
                                                  const platform::TIniFile& log,
                                                  const std::string& targetFolder,
                                                  const std::array<bool, 7>& components);

// One line per change from before to after, in a fixed order: folders and
// files by path, then menu entries, file types, registry, and the
// installed-software entry.
std::vector<std::string> DescribeChanges(const MachineState& before, const MachineState& after,
                                         const std::map<std::string, std::string>& volumes);

}  // namespace vk::unattended
