/*
 * Maps a host prefix folder onto a Windows machine's drives. The constructor reads drive letters
 * from drives.ini in the prefix, falls back to drive_c for C:, and gives the running program's
 * folder a medium letter, creating folders first when opened for writing. ToHost and ToWindows
 * then translate paths in both directions through that letter-to-folder map, which no method
 * changes after construction. Preparation has an order: drives.ini must exist before it is read,
 * and the WINDOWS and temp folders come only after the map exists, since they are reached through
 * ToHost.
 */
#include "platform/machine/machine.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"
#include "platform/files/case_insensitive_path.h"
#include "platform/files/host_path_files.h"
#include "platform/files/ini_file.h"

namespace vk::platform {
namespace fs = std::filesystem;

namespace {

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME gives the root folder, so the fallbacks become /.local/share and
  // /.config.
  return home != nullptr && *home != '\0' ? fs::path(home) : fs::path("/");
}

fs::path FromEnvironment(const char* variable, const fs::path& fallback) {
  const char* value = std::getenv(variable);
  // The XDG rules ignore a relative value.
  if (value != nullptr && *value == '/') return value;
  return fallback;
}

// An absolute, lexically normal path without a trailing separator, so that
// folder comparisons work component by component.
fs::path Normal(const fs::path& path) {
  fs::path normal = fs::absolute(path).lexically_normal();
  // Example: /a/b/ normalizes to /a/b/, whose filename is empty, so it becomes /a/b; the root /
  // has no relative path and stays as it is.
  if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
  return normal;
}

bool IsInside(const fs::path& path, const fs::path& folder) {
  // True when every component of folder matches the start of path, so /p/drive_c holds itself and
  // /p/drive_c/x but not /p/drive_cx; both sides must already be Normal, or a trailing separator
  // adds an empty component.
  auto [folderEnd, pathIt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

}  // namespace

fs::path DefaultPrefix() {
  const char* chosen = std::getenv("VELMOR_KIT_PREFIX");
  // A set VELMOR_KIT_PREFIX is used as given, relative or not, unlike the XDG variables.
  if (chosen != nullptr && *chosen != '\0') return chosen;
  return FromEnvironment("XDG_DATA_HOME", HomeFolder() / ".local" / "share") / "velmor-kit";
}

Machine::Machine(fs::path prefix, MachineOptions options)
    : prefix_(Normal(prefix)),
      programPath_(options.programPath.empty() ? fs::path() : Normal(options.programPath)),
      xdgDataHome_(options.xdgDataHome.empty()
                       ? FromEnvironment("XDG_DATA_HOME", HomeFolder() / ".local" / "share")
                       : options.xdgDataHome),
      xdgConfigHome_(options.xdgConfigHome.empty()
                         ? FromEnvironment("XDG_CONFIG_HOME", HomeFolder() / ".config")
                         : options.xdgConfigHome) {
  // Runs before the read below, so an open for writing always finds drives.ini.
  if (options.opening == MachineOpening::kPrepareForWriting) PrepareDrivesFile();
  HostPathFiles hostFiles;
  TIniFile drives(hostFiles.Files(), DrivesFile());
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string folder = drives.ReadString("drives", std::string(1, letter), "");
    if (folder.empty()) continue;
    // Relative folders are taken from the prefix: C=drive_c gives prefix/drive_c. Letters without
    // an entry stay unmapped.
    drives_[letter] = Normal(fs::path(folder).is_absolute() ? fs::path(folder) : prefix_ / folder);
  }
  // When drives.ini gives no C entry, C: is still prefix/drive_c.
  if (!drives_.contains('C')) drives_['C'] = prefix_ / "drive_c";

  if (!programPath_.empty()) {
    fs::path programFolder = programPath_.parent_path();
    for (const auto& [letter, folder] : drives_) {
      // A program already inside a mapped drive makes that drive its medium.
      if (IsInside(programFolder, folder)) mediumLetter_ = letter;
    }
    if (mediumLetter_ == 0) {
      // Otherwise the first free letter from D takes the program's folder. With D to Z all mapped
      // there is no medium, and ProgramPath may come back empty.
      for (char letter = 'D'; letter <= 'Z' && mediumLetter_ == 0; ++letter) {
        if (!drives_.contains(letter)) mediumLetter_ = letter;
      }
      if (mediumLetter_ != 0) drives_[mediumLetter_] = programFolder;
    }
  }

  // Last, because the WINDOWS and temp folders are found through ToHost and so need the finished
  // drive map.
  if (options.opening == MachineOpening::kPrepareForWriting) PrepareForWriting();
}

void Machine::PrepareDrivesFile() const {
  CreateFolder(prefix_ / "drive_c");
  std::error_code error;
  // An existing drives.ini is left alone. An error from exists counts as missing, so the file is
  // then written.
  if (fs::exists(DrivesFile(), error)) return;
  HostPathFiles hostFiles;
  TIniFile drives(hostFiles.Files(), DrivesFile());
  drives.WriteString("drives", "C", "drive_c");
}

void Machine::PrepareForWriting() const {
  PrepareDrivesFile();
  // A folder whose drive is not mapped is skipped without an error.
  for (const std::string& folder : {WindowsDirectory(), TempDirectory()}) {
    if (auto host = ToHost(folder)) CreateFolder(*host);
  }
}

void Machine::CreateFolder(const fs::path& folder) const {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    // Host paths, in UTF-8: not one of the program's own Windows-1252 texts.
    throw std::runtime_error("cannot prepare the machine in " + prefix_.string() +
                             ": cannot create " + folder.string() + ": " + error.message());
  }
}

std::optional<fs::path> Machine::DriveFolder(char letter) const {
  // Letters are stored upper-case, so 'c' finds C:.
  auto it = drives_.find(UpperCase1252(letter));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

std::optional<fs::path> Machine::VolumeFolder(std::string_view windowsPath) const {
  if (!HasDriveLetter(windowsPath)) return std::nullopt;
  return DriveFolder(windowsPath[0]);
}

std::string Machine::FromHostName(std::string_view hostName) const { return FromUtf8(hostName); }

std::uint32_t Machine::LogicalDrives() const {
  std::uint32_t drives = 0;
  // Bit 0 is A: drives A and C give binary 101, that is 5. Every stored letter is A to Z, so
  // shifts stay below 26.
  for (const auto& [letter, folder] : drives_) drives |= 1u << (letter - 'A');
  return drives;
}

std::optional<std::string> Machine::CurrentDirectory() const {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (error) return std::nullopt;
  return ToWindows(current);
}

std::optional<fs::path> Machine::ToHost(std::string_view windowsPath) const {
  if (!HasDriveLetter(windowsPath)) return std::nullopt;
  auto folder = DriveFolder(windowsPath[0]);
  if (!folder) return std::nullopt;
  // Drops the two-character drive prefix and resolves the rest under the drive's folder.
  return ResolveIgnoringCase(*folder, windowsPath.substr(2));
}

std::optional<std::string> Machine::ToWindows(const fs::path& hostPath) const {
  fs::path path = Normal(hostPath);
  const std::pair<const char, fs::path>* best = nullptr;
  // Longest folder wins: with C at /p/drive_c and D at /p/drive_c/cd, the path /p/drive_c/cd/x
  // becomes D:\x.
  for (const auto& drive : drives_) {
    if (IsInside(path, drive.second) &&
        (best == nullptr ||
         std::distance(drive.second.begin(), drive.second.end()) >
             std::distance(best->second.begin(), best->second.end()))) {
      best = &drive;
    }
  }
  if (best == nullptr) return std::nullopt;
  std::string windows{best->first, ':', '\\'};
  fs::path relative = path.lexically_relative(best->second);
  bool first = true;
  for (const fs::path& part : relative) {
    if (part == ".") continue;
    if (!first) windows += '\\';
    windows += FromUtf8(part.string());
    first = false;
  }
  return windows;
}

std::string Machine::ProgramPath() const {
  if (programPath_.empty()) return {};
  // Empty also when the program's path lies outside every drive.
  return ToWindows(programPath_).value_or(std::string());
}

}  // namespace vk::platform
