/*
 * Prepares a temporary medium holding a copy of the built setup program and lets a test write
 * files beside it. It also gives an environment that keeps setup's prefix, home and XDG folders
 * inside the same temporary folder.
 */
#include "tests/support/setup_medium.h"

#include <stdexcept>

namespace vk::testing {

SetupMedium::SetupMedium() {
  const std::filesystem::path built = std::filesystem::path(VK_BINARY_DIR) / "tools" / "setup";
  // This is checked first, so a missing build fails with the expected path before any folder is
  // made.
  if (!std::filesystem::exists(built))
    throw std::runtime_error("build the setup target first: " + built.string());
  std::filesystem::create_directories(folder_ / "medium");
  std::filesystem::copy_file(built, Setup());
}

void SetupMedium::WriteMediumFile(const std::string& name, std::string_view bytes) const {
  WriteFile(folder_ / "medium" / name, bytes);
}

std::map<std::string, std::string> SetupMedium::Environment() const {
  return {{"VELMOR_KIT_PREFIX", (folder_ / "prefix").string()},
          {"HOME", (folder_ / "home").string()},
          {"XDG_DATA_HOME", (folder_ / "home" / "data").string()},
          {"XDG_CONFIG_HOME", (folder_ / "home" / "config").string()}};
}

}  // namespace vk::testing
