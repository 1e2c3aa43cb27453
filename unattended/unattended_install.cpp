/*
 * Runs setup without a person. It finds the medium's layout and presents its first disk, through a
 * MediumView, as the machine's medium drive. It reads setup.inf through the machine's file system
 * and refuses the run when FindRefusal finds a gap. Only then are the registry and services opened
 * and setup run against an AnsweringBackend, which answers each dialog from the request and the
 * disk folders. The outcome is read back from the setup state and the backend. DriveFreeSpace is
 * also used by the plan, so both measure drive C the same way while its folder is not yet made.
 */
#include "unattended/unattended_install.h"

#include <exception>
#include <memory>
#include <system_error>

#include "core/program_context.h"
#include "core/setup_description.h"
#include "media/disk_layout.h"
#include "platform/files/file_system.h"
#include "platform/machine/machine.h"
#include "platform/registry/sqlite_registry.h"
#include "platform/shell/services.h"
#include "platform/toolkit/application.h"
#include "tools/setup/run_setup.h"
#include "unattended/answering_backend.h"
#include "unattended/medium_view.h"
#include "unattended/preflight.h"
#include "wizard/disk_space.h"

namespace vk::unattended {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptionName = "setup.inf";

InstallResult Refused(std::string reason) { return {InstallOutcome::kRefused, std::move(reason)}; }

// Where the medium's disks are: its own folder for a medium in one folder,
// diskN for one laid out a folder per disk.
struct MediumLayout {
  fs::path firstDisk;
  media::DiskLayout layout = media::DiskLayout::kOneFolder;
};

std::optional<MediumLayout> FindLayout(const fs::path& medium) {
  std::error_code error;
  // setup.inf at the top means one folder, otherwise disk 1 of a folder-per-disk layout; with
  // neither, there is no layout.
  if (fs::is_regular_file(medium / kDescriptionName, error))
    return MediumLayout{medium, media::DiskLayout::kOneFolder};
  const fs::path first = media::DiskFolder(medium, media::DiskLayout::kFolderPerDisk, 1);
  if (fs::is_regular_file(first / kDescriptionName, error))
    return MediumLayout{first, media::DiskLayout::kFolderPerDisk};
  return std::nullopt;
}

// The free space of the file system a folder not yet made will be on.
std::int64_t FreeSpaceWhereMade(fs::path folder) {
  std::error_code error;
  folder = fs::absolute(folder, error);
  // Climbs to the nearest existing folder, e.g. /a/b/c missing with /a present measures /a's file
  // system; it stops at the root.
  while (!fs::exists(folder, error) && folder.has_parent_path() && folder != folder.parent_path())
    folder = folder.parent_path();
  const fs::space_info space = fs::space(folder, error);
  // -1 when space cannot be read.
  return error ? -1 : static_cast<std::int64_t>(space.available);
}

}  // namespace

std::int64_t DriveFreeSpace(const platform::Machine& machine, platform::FileSystem& files,
                            int driveNumber) {
  const std::int64_t free = wizard::FreeSpaceOf(files, driveNumber);
  const std::optional<fs::path> driveC = machine.DriveFolder('C');
  std::error_code error;
  // The fallback applies only to drive C, number 3, when the wizard's measure finds no space and
  // the machine's C folder does not exist yet; every other case returns the wizard's figure, -1
  // included.
  if (free >= 0 || driveNumber != 3 || !driveC || fs::exists(*driveC, error)) return free;
  return FreeSpaceWhereMade(*driveC);
}

InstallResult InstallUnattended(const UnattendedRequest& request, InstallReport& report) {
  const fs::path& medium = request.medium;
  const std::optional<MediumLayout> layout = FindLayout(medium);
  if (!layout) {
    return Refused(medium.string() +
                   " is not an installation medium: it holds no setup.inf (nor disk1/setup.inf)");
  }
  // A disk's folder is its [disks] answer first, then the layout's own folder for that disk when
  // it is a folder.
  const DiskFolders diskFolders = [&](int disk) -> std::optional<fs::path> {
    if (const auto answered = request.answers.disks.find(disk);
        answered != request.answers.disks.end())
      return answered->second;
    if (layout->layout == media::DiskLayout::kFolderPerDisk) {
      const fs::path folder = media::DiskFolder(medium, layout->layout, disk);
      std::error_code error;
      if (fs::is_directory(folder, error)) return folder;
    }
    return std::nullopt;
  };

  // Declared before the machine, whose program path lies inside the view's folder, so the view
  // outlives the machine and the run.
  MediumView view(layout->firstDisk);
  platform::Machine machine(
      request.prefix, platform::MachineOptions{.programPath = view.Folder() / "setup",
                                               .xdgDataHome = request.xdgDataHome,
                                               .xdgConfigHome = request.xdgConfigHome,
                                               .opening = platform::MachineOpening::kReadOnly});
  auto files = request.makeFiles ? request.makeFiles(machine) : platform::MakeHostFileSystem(machine);
  const std::string sourceFolder = std::string(1, machine.MediumLetter()) + ":\\";
  const auto freeSpace = [&](int driveNumber) {
    return DriveFreeSpace(machine, *files, driveNumber);
  };
  {
    // Scoped so the read result goes before the run begins.
    const core::SetupReadResult setup = core::ReadSetupDescription(*files, sourceFolder);
    if (setup.outcome != core::SetupReadOutcome::kLoaded)
      return Refused(medium.string() + " is not an installation medium: its setup.inf is not of this installer's version");
    if (auto refusal = FindRefusal(PreflightInput{.setup = setup,
                                                  .answers = request.answers,
                                                  .freeSpace = freeSpace,
                                                  .firstDisk = layout->firstDisk,
                                                  .diskFolders = diskFolders}))
      return Refused(*refusal);
  }

  // The registry and services are opened only after the preflight passes, so a refusal leaves them
  // untouched.
  auto registry = platform::OpenMachineRegistry(machine);
  auto services = request.makeServices ? request.makeServices(machine)
                                       : platform::Services::Host(machine);
  const core::ProgramContext context{
      .machine = machine, .files = *files, .registry = *registry, .services = *services};
  core::SetupState state;
  app::ProgramWindows windows;
  AnsweringBackend backend(request.answers, state, view, diskFolders, report);
  int exitCode = 1;
  try {
    toolkit::TApplication application(backend);
    exitCode = setup::RunSetup(application, context, state, windows);
  } catch (const std::exception& failure) {
    // An exception ends the run as failed with its message, after whatever setup had already done.
    return {InstallOutcome::kFailed, failure.what()};
  }
  InstallResult result{.product = state.StartReader ? state.StartReader->ReadString("software", "name", "") : "",
                       .targetFolder = state.TargetFolder,
                       .components = state.Choices.ComponentChosen};
  // Installed needs a completed backend, no rollback and exit code 0. A rollback, or a run that
  // never started, is aborted and names the unanswered question when there is one. Anything else
  // keeps the result's default outcome, with the unanswered question or a general reason.
  if (backend.Completed() && !state.RollbackRequested && exitCode == 0) {
    result.outcome = InstallOutcome::kInstalled;
  } else if (state.RollbackRequested || !state.RunStarted) {
    result.outcome = InstallOutcome::kAborted;
    result.reason = backend.Unanswered() ? "no answer for " + *backend.Unanswered()
                                         : "the installation was cancelled";
  } else {
    result.reason = backend.Unanswered().value_or("the installation did not end");
  }
  return result;
}

}  // namespace vk::unattended
