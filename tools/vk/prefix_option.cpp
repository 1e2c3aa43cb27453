/*
 * Adds the shared --prefix option to a command and resolves its value: a given folder is used as
 * it is, an empty one falls back to the platform default.
 */
#include "tools/vk/prefix_option.h"

#include "platform/machine/machine.h"

namespace vk::cli {

void AddPrefixOption(CLI::App& command, std::string& prefix) {
  command.add_option("--prefix", prefix,
                     "Folder that plays the Windows machine (default: $VELMOR_KIT_PREFIX if set, "
                     "else ~/.local/share/velmor-kit)");
}

std::filesystem::path ResolvePrefix(const std::string& prefix) {
  if (!prefix.empty()) return prefix;
  return platform::DefaultPrefix();
}

}  // namespace vk::cli
