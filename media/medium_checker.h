#pragma once
// Reads a medium as setup will and names everything that would make the
// installation go wrong (errors) or that setup reads perhaps otherwise than
// meant (warnings): one problem per line, each naming its section and key
// or its file. Nothing is written.

#include <filesystem>

#include "media/problem.h"

namespace vk::media {

enum class CheckDepth {
  kEverything,
  // Leaves out expanding the files' archives, the long part; the small
  // archives (pictures, uninstaller) are still expanded.
  kWithoutFileArchives,
};

// medium is the folder that holds setup.inf, or that holds the folders
// disk1, disk2, ... of a medium laid out one folder per disk.
Problems CheckMedium(const std::filesystem::path& medium,
                     CheckDepth depth = CheckDepth::kEverything);

}  // namespace vk::media
