/*
 * Makes the --plan answer by running a real unattended installation into a throwaway copy of the
 * machine and describing what that run changed. PlanInstallation reads setup.inf straight from the
 * host to learn the target folder. It lays out a scratch prefix with the real drives as empty
 * folders and the registry copied, copies in what the run will look at before it writes, and
 * captures that state as before. The run gets the scratch prefix, recording services and a file
 * system that reports the real drives' free space. Only when it ends kInstalled is the scratch
 * machine captured again and compared with before, giving change lines and a space line.
 */
#include "unattended/installation_plan.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "platform/base/windows_case.h"
#include "platform/files/host_path_files.h"
#include "platform/files/ini_file.h"
#include "platform/machine/machine.h"
#include "platform/registry/sqlite_registry.h"
#include "unattended/borrowed_free_space.h"
#include "unattended/machine_changes.h"
#include "unattended/scratch_folder.h"
#include "wizard/disk_space.h"
#include "wizard/name_checks.h"

namespace vk::unattended {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptionName = "setup.inf";

// The folder of setup.inf: the medium's own, or its disk1.
fs::path FirstDiskOf(const fs::path& medium) {
  std::error_code error;
  // A medium with setup.inf at its top is laid out in one folder; otherwise disk1 is taken without
  // checking it, and an error from is_regular_file counts as not found.
  if (fs::is_regular_file(medium / kDescriptionName, error)) return medium;
  return medium / "disk1";
}

// The target folder as the wizard will take it.
std::string TargetOf(const UnattendedRequest& request, const platform::TIniFile& description) {
  // An answered target wins over setup.inf's [directories] d0, with "_" as the default when that
  // key is absent. The cleaned form from CheckTargetFolder is used, so the folders copied and
  // measured are the ones the wizard will install into.
  const std::string typed =
      request.answers.target.value_or(description.ReadString("directories", "d0", "_"));
  return wizard::CheckTargetFolder(typed).cleaned;
}

// Every drive of the real machine as an empty folder of the scratch
// prefix, with the registry copied.
void LayOutScratchPrefix(const platform::Machine& real, const fs::path& prefix) {
  // The scratch prefix is laid out as the real one with nothing on the drives, so the run's files
  // can be told apart from what was there.
  fs::create_directories(prefix);
  std::ofstream drives(prefix / "drives.ini", std::ios::binary);
  drives << "[drives]\r\n";
  for (const auto& [letter, folder] : real.Drives()) {
    // Each drive letter maps to drive_ plus the lower-case letter, e.g. 'D' gives drive_d; the
    // arithmetic takes an upper-case letter.
    const std::string name = std::string("drive_") + static_cast<char>(letter - 'A' + 'a');
    // Writes lines such as D=drive_d with CRLF endings under [drives].
    drives << letter << '=' << name << "\r\n";
    fs::create_directories(prefix / name);
  }
  // Flushed and closed here, before the prefix is opened as a machine.
  drives.close();
  std::error_code error;
  // The registry file is copied with its -wal and -shm companions when present, so a SQLite store
  // in write-ahead mode comes with the changes not yet in the main file.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path file = real.RegistryFile().string() + suffix;
    if (fs::is_regular_file(file, error))
      fs::copy_file(file, prefix / file.filename(), fs::copy_options::overwrite_existing);
  }
}

// What the run looks at before it writes: the folders on the way to the
// target (which it makes only where missing), the target folder's files
// (which it replaces), and the installed uninstaller.
void CopyWhatTheRunFinds(const platform::Machine& real, const platform::Machine& scratch,
                         const std::string& target) {
  std::error_code error;
  // Visits each backslash in the target: for C:\A\B the folders are C: and C:\A. Each is made in
  // the scratch only when the real machine has it as a folder; the target itself is handled below.
  for (std::size_t end = target.find('\\'); end != std::string::npos;
       end = target.find('\\', end + 1)) {
    const std::string folder = target.substr(0, end);
    const auto from = real.ToHost(folder);
    const auto to = scratch.ToHost(folder);
    if (from && to && fs::is_directory(*from, error)) fs::create_directories(*to);
  }
  // These two are made as empty folders when the real ones exist; their contents are not copied.
  for (const char* prepared : {"C:\\WINDOWS", "C:\\temp"}) {
    const auto from = real.ToHost(prepared);
    const auto to = scratch.ToHost(prepared);
    if (from && to && fs::is_directory(*from, error)) fs::create_directories(*to);
  }
  // The target's whole tree and the installed uninstaller are copied, so the run finds what it
  // would replace and the plan reports those files as replacements rather than as new ones.
  for (const std::string& path : {target, std::string("C:\\WINDOWS\\uninst-vk.exe")}) {
    const auto from = real.ToHost(path);
    const auto to = scratch.ToHost(path);
    // Skipped when either side has no host path or the real one is absent.
    if (!from || !to || !fs::exists(*from, error)) continue;
    fs::create_directories(to->parent_path());
    fs::copy(*from, *to, fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                             fs::copy_options::overwrite_existing);
  }
}

// The desktop's menu folders, where the run adds its entries and finds
// those of an earlier installation.
void CopyMenus(const platform::Machine& real, const platform::Machine& scratch) {
  std::error_code error;
  // Each pair is a real desktop folder and its scratch counterpart.
  const std::pair<fs::path, fs::path> folders[] = {
      {real.XdgDataHome() / "applications", scratch.XdgDataHome() / "applications"},
      {real.XdgDataHome() / "desktop-directories", scratch.XdgDataHome() / "desktop-directories"},
      {real.XdgConfigHome() / "menus", scratch.XdgConfigHome() / "menus"}};
  for (const auto& [from, to] : folders) {
    // A missing real folder is skipped rather than made empty.
    if (!fs::is_directory(from, error)) continue;
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                           fs::copy_options::overwrite_existing);
  }
}

// Sums the growth of files on the target's drive: a new 300-byte file adds 300, a 500-byte file
// replacing one of 200 adds 300, and a shrinking file subtracts. Folders, having no size, add
// nothing.
std::string SpaceLine(const platform::Machine& real, platform::FileSystem& realFiles,
                      const std::string& target, const MachineState& before,
                      const MachineState& after) {
  std::int64_t needed = 0;
  const std::string drive = wizard::DriveOf(target);
  for (const auto& [path, size] : after.files) {
    if (!size || !path.starts_with(drive)) continue;
    const auto old = before.files.find(path);
    // A path absent before, or a folder before, counts its old size as 0.
    needed += *size - (old != before.files.end() ? old->second.value_or(0) : 0);
  }
  // Free space comes from the real machine, so the need found in the scratch run is set against
  // what the real drive holds.
  const std::int64_t free =
      DriveFreeSpace(real, realFiles, wizard::CheckTargetFolder(target).driveNumber);
  return "space: " + wizard::KilobyteText(needed) + " kB needed on " + drive + ", " +
         wizard::KilobyteText(free) + " kB free";
}

}  // namespace

InstallationPlan PlanInstallation(const UnattendedRequest& request, InstallReport& report) {
  InstallationPlan plan;
  // Opened read-only; the plan never writes to the real machine.
  platform::Machine real(request.prefix,
                         platform::MachineOptions{.xdgDataHome = request.xdgDataHome,
                                                  .xdgConfigHome = request.xdgConfigHome,
                                                  .opening = platform::MachineOpening::kReadOnly});
  auto realFiles = platform::MakeHostFileSystem(real);

  platform::HostPathFiles host;
  const fs::path firstDisk = fs::absolute(FirstDiskOf(request.medium));
  // setup.inf is read from the host path, not through a machine.
  const platform::TIniFile description(host.Files(), (firstDisk / kDescriptionName).string());
  const std::string target = TargetOf(request, description);

  // Owns the scratch prefix, data and config folders; all of it is removed when PlanInstallation
  // returns, early returns included.
  ScratchFolder scratch;
  const fs::path prefix = scratch.Path() / "prefix";
  LayOutScratchPrefix(real, prefix);
  // Declared outside the block so the captured state outlives the read-only scratch machine, which
  // is destroyed at the block's end, before the run opens the same prefix.
  std::optional<MachineState> before;
  {
    // Read only, as the real machine is: what the run prepares shows in
    // the plan.
    platform::Machine machine(prefix,
                              platform::MachineOptions{.xdgDataHome = scratch.Path() / "data",
                                                       .xdgConfigHome = scratch.Path() / "config",
                                                       .opening = platform::MachineOpening::kReadOnly});
    // The copies happen before the capture, so what is copied counts as already present and shows
    // in the plan only where the run changes it.
    CopyWhatTheRunFinds(real, machine, target);
    CopyMenus(real, machine);
    // A store not there yet is empty, and looking makes none.
    auto registry = platform::OpenMachineRegistry(machine, platform::StoreCreation::kNever);
    before = CaptureMachine(machine, *registry);
  }

  // The caller's request with the prefix and desktop folders swapped for the scratch ones; its own
  // makeServices and makeFiles are replaced below.
  UnattendedRequest run = request;
  run.prefix = prefix;
  run.xdgDataHome = scratch.Path() / "data";
  run.xdgConfigHome = scratch.Path() / "config";
  // Recording services, so the run starts nothing on the host.
  run.makeServices = [](const platform::Machine& machine) {
    return platform::Services::Recording(machine);
  };
  // real and realFiles are taken by reference; both outlive the run, which ends before
  // PlanInstallation returns.
  run.makeFiles = [&](const platform::Machine& machine) -> std::unique_ptr<platform::FileSystem> {
    return std::make_unique<BorrowedFreeSpace>(
        platform::MakeHostFileSystem(machine), [&](std::string_view path) -> std::int64_t {
          // The drive number comes from the path's first letter, 'C' giving 3; an empty path gives
          // 0, and any number outside 1 to 26 answers -1, no such drive.
          const int drive = path.empty() ? 0 : platform::UpperCase1252(path[0]) - 'A' + 1;
          return drive >= 1 && drive <= 26 ? DriveFreeSpace(real, *realFiles, drive) : -1;
        });
  };
  plan.result = InstallUnattended(run, report);
  // Any other outcome is returned as it is, with no changes and no space line.
  if (plan.result.outcome != InstallOutcome::kInstalled) return plan;

  // The scratch machine is opened again, with the run's folders, to capture what the run left.
  platform::Machine machine(prefix, platform::MachineOptions{.xdgDataHome = run.xdgDataHome,
                                                             .xdgConfigHome = run.xdgConfigHome});
  auto files = platform::MakeHostFileSystem(machine);
  auto registry = platform::OpenMachineRegistry(machine);
  const MachineState after = CaptureMachine(machine, *registry);
  // The uninstall log that the run wrote under the target's setup folder lists the product files;
  // VolumesOfFiles pairs them with their volumes.
  const platform::TIniFile log(*files, plan.result.targetFolder + "\\setup\\uninst.log");
  plan.changes = DescribeChanges(
      *before, after,
      VolumesOfFiles(description, log, plan.result.targetFolder, plan.result.components));
  plan.space = SpaceLine(real, *realFiles, plan.result.targetFolder, *before, after);
  return plan;
}

}  // namespace vk::unattended
