#pragma once
// A folder of its own under the host's temporary folder, never of a
// predictable name, removed with everything in it when the object goes.

#include <filesystem>

namespace vk::unattended {

class ScratchFolder {
 public:
  // Raises std::filesystem::filesystem_error when it cannot be made.
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vk::unattended
