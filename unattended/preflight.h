#pragma once
// The checks an unattended installation makes before it touches anything:
// that the medium offers what the answers choose, that the wizard will
// accept the target folder and the program group, and that every question
// the run would ask has an answer (each volume the chosen components read
// is in reach, the target drive has the space or the answers say what to
// do about it, the restart question is answered). Reads only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/setup_description.h"
#include "unattended/answering_backend.h"
#include "unattended/answers.h"

namespace vk::unattended {

struct PreflightInput {
  const core::SetupReadResult& setup;  // setup.inf as setup reads it, read
  const Answers& answers;
  // Free bytes of drive number N (3 for C:), -1 for none.
  std::function<std::int64_t(int)> freeSpace;
  std::filesystem::path firstDisk;   // the host folder of setup.inf
  const DiskFolders& diskFolders;
};

// The reason to refuse, one line naming the answer that is missing or
// wrong; no value when the installation can go ahead.
std::optional<std::string> FindRefusal(const PreflightInput& input);

}  // namespace vk::unattended
