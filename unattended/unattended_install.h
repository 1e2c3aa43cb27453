#pragma once
// An installation without a screen: the setup program's own windows, driven
// by the user made from the answers (answering_backend.h), on a machine
// whose medium drive is a view of the medium (medium_view.h), after the
// checks that refuse before anything is touched (preflight.h). So the
// result is the wizard's for the same choices.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/files/file_system.h"
#include "platform/machine/machine.h"
#include "platform/shell/services.h"
#include "unattended/answers.h"
#include "unattended/install_report.h"

namespace vk::unattended {

// How it ended; the values are vk install's exit codes, beside vk's own
// (0 done, 1 failed, 2 done in part, 64 a usage error).
enum class InstallOutcome {
  kInstalled = 0,
  kFailed = 1,   // the installation went wrong
  kRefused = 3,  // nothing was touched: the medium, an answer or the machine did not fit
  kAborted = 4,  // cancelled on the way (an answer said so) and rolled back
};

struct UnattendedRequest {
  // The folder that holds setup.inf, or the folders disk1, disk2, ...
  std::filesystem::path medium;
  std::filesystem::path prefix;
  Answers answers;
  // The desktop's folders for menu entries; empty: the host's.
  std::filesystem::path xdgDataHome;
  std::filesystem::path xdgConfigHome;
  // The host services and the file functions the run uses; empty: the
  // host's own.
  std::function<std::unique_ptr<platform::Services>(const platform::Machine&)> makeServices;
  std::function<std::unique_ptr<platform::FileSystem>(const platform::Machine&)> makeFiles;
};

struct InstallResult {
  InstallOutcome outcome = InstallOutcome::kFailed;
  // Why, one line, unless installed.
  std::string reason;
  // What was installed where (Windows-1252), once the run has started.
  std::string product;
  std::string targetFolder;
  ComponentSet components{};  // the components the wizard settled on
};

// Free bytes of drive number N (3 for C:) of the machine, -1 for none. A C:
// not made yet has the space of the file system its folder will be on.
std::int64_t DriveFreeSpace(const platform::Machine& machine, platform::FileSystem& files,
                            int driveNumber);

InstallResult InstallUnattended(const UnattendedRequest& request, InstallReport& report);

}  // namespace vk::unattended
