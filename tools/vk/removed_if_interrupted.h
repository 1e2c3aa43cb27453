#pragma once
// A file vk has begun to write and not finished goes away when vk is ended
// by Ctrl+C, a hang-up or a request to terminate, so that an interrupted
// command leaves no half-written file behind. One file at a time.

#include <filesystem>

namespace vk::cli {

class RemovedIfInterrupted {
 public:
  RemovedIfInterrupted();
  ~RemovedIfInterrupted() { Release(); }
  RemovedIfInterrupted(const RemovedIfInterrupted&) = delete;
  RemovedIfInterrupted& operator=(const RemovedIfInterrupted&) = delete;

  // From now on an interruption removes file (instead of any file before).
  void Watch(const std::filesystem::path& file);
  // The file is complete, or gone: an interruption leaves it alone.
  void Release();
};

}  // namespace vk::cli
