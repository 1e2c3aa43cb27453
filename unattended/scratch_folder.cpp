/*
 * Makes the scratch folder with mkdtemp, which replaces XXXXXX with a unique name and creates the
 * folder, and removes it recursively on destruction, ignoring errors.
 */
#include "unattended/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace vk::unattended {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "vk-install-XXXXXX").string();
  // mkdtemp's errno goes into the exception.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw fs::filesystem_error("cannot make a scratch folder", fs::path(pattern),
                               std::error_code(errno, std::generic_category()));
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // remove_all does not follow links, so what they name stays.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace vk::unattended
