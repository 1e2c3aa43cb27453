/*
 * Turns absolute Windows paths into a drive plus a list of names and compares them ignoring letter
 * case, then uses those comparisons to bound what an uninstall may touch. ForTarget checks the
 * logged target once against the machine's Windows and temporary folders. The area it returns
 * resolves relative log names, classifies absolute ones and builds the setup, backup and log paths
 * from the normalised target.
 */
#include "uninstall/installation_area.h"

#include "core/undo_record.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"

namespace vk::uninstall {
namespace {

using platform::PathSeparators;

std::optional<NormalPath> Fail(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return std::nullopt;
}

// a is b or lies above it.
bool IsAtOrAbove(const NormalPath& a, const NormalPath& b) {
  return SamePath(a, b) || IsBelow(b, a);
}

NormalPath Child(const NormalPath& folder, std::string_view name) {
  NormalPath path = folder;
  path.parts.emplace_back(name);
  return path;
}

}  // namespace

// Each part gets one leading backslash: drive "C:" with parts {"App","bin"} gives "C:\App\bin".
std::string NormalPath::Text() const {
  std::string text = drive;
  if (parts.empty()) return text + "\\";
  for (const auto& part : parts) text += "\\" + part;
  return text;
}

// Empty and "." parts are skipped, so "c:\App\\.\x" gives drive "C:" and parts {"App","x"}; ".."
// is refused rather than resolved, so a checked path cannot climb out of a folder.
std::optional<NormalPath> NormalizeAbsolute(std::string_view path, std::string* reason) {
  if (!platform::IsAbsoluteDrivePath(path)) return Fail(reason, "not an absolute path with a drive");
  NormalPath normal;
  normal.drive = platform::UpperCase1252(path.substr(0, 2));
  for (std::string_view part : platform::PathParts(path.substr(2), PathSeparators::kBackslashSlash)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return Fail(reason, "\"..\" in the path");
    if (part.find(':') != std::string_view::npos) return Fail(reason, "a drive inside the path");
    normal.parts.emplace_back(part);
  }
  return normal;
}

bool SamePath(const NormalPath& a, const NormalPath& b) {
  if (a.drive != b.drive || a.parts.size() != b.parts.size()) return false;
  for (std::size_t at = 0; at < a.parts.size(); ++at)
    if (!platform::EqualIgnoringCase(a.parts[at], b.parts[at])) return false;
  return true;
}

// Parts compare whole, so C:\Appx is not below C:\App while C:\App\bin is; the folder itself is
// excluded by needing more parts.
bool IsBelow(const NormalPath& path, const NormalPath& folder) {
  if (path.drive != folder.drive || path.parts.size() <= folder.parts.size()) return false;
  for (std::size_t at = 0; at < folder.parts.size(); ++at)
    if (!platform::EqualIgnoringCase(path.parts[at], folder.parts[at])) return false;
  return true;
}

std::optional<InstallationArea> InstallationArea::ForTarget(std::string_view targetFolder,
                                                            std::string_view windowsFolder,
                                                            std::string_view temporaryFolder,
                                                            std::string& reason) {
  // The target's own parse reason is passed on; the Windows and temporary folders come from the
  // machine, so either failing gets one general message.
  std::string why;
  auto target = NormalizeAbsolute(targetFolder, &why);
  if (!target) {
    reason = "the installation folder \"" + std::string(targetFolder) + "\" is refused: " + why;
    return std::nullopt;
  }
  auto windows = NormalizeAbsolute(windowsFolder);
  auto temporary = NormalizeAbsolute(temporaryFolder);
  if (!windows || !temporary) {
    reason = "the machine's Windows or temporary folder is not an absolute path";
    return std::nullopt;
  }
  if (target->IsRoot()) {
    reason = "the installation folder " + target->Text() + " is refused: a drive root";
    return std::nullopt;
  }
  // For example, with temporary folder C:\TEMP\X a target of C:\TEMP is refused as above it, and a
  // target of C:\TEMP\X as the folder itself.
  for (const NormalPath* fixed : {&*windows, &*temporary}) {
    if (IsAtOrAbove(*target, *fixed)) {
      reason = "the installation folder " + target->Text() + " is refused: it is " +
               (SamePath(*target, *fixed) ? "" : "above ") + "the folder " + fixed->Text();
      return std::nullopt;
    }
  }
  return InstallationArea(std::move(*target), std::move(*windows), std::move(*temporary));
}

// The two fixed file paths are built here from windows_ and temporary_, which works because those
// members are declared, and so initialised, before them.
InstallationArea::InstallationArea(NormalPath target, NormalPath windows, NormalPath temporary)
    : target_(std::move(target)),
      windows_(std::move(windows)),
      temporary_(std::move(temporary)),
      uninstallerProgram_(Child(windows_, kUninstallerProgramName)),
      temporaryPicture_(Child(temporary_, kTemporaryPictureName)) {}

std::string InstallationArea::SetupFolder() const {
  return Child(target_, kSetupFolderName).Text();
}

std::string InstallationArea::BackupFolder() const {
  return Child(Child(target_, kSetupFolderName), core::kBackupFolderName).Text();
}

std::string InstallationArea::LogPath() const {
  return Child(Child(target_, kSetupFolderName), kLogFileName).Text();
}

std::optional<std::string> InstallationArea::Resolve(std::string_view relative,
                                                     std::string& reason,
                                                     bool allowTarget) const {
  // A drive is refused before the join, since the join is plain text concatenation and a drive
  // would otherwise land inside the result.
  if (platform::HasDriveLetter(relative) || platform::IsAbsoluteDrivePath(relative)) {
    reason = "names a drive";
    return std::nullopt;
  }
  // Joined as the run joined it: a name without a leading backslash
  // continues the target folder's last name ("C:\App" + "x" is "C:\Appx").
  std::string why;
  // Normalising the joined text also refuses ".." and colons; for example target C:\App with
  // "\bin\x.dll" gives C:\App\bin\x.dll, which lies below and is returned.
  auto path = NormalizeAbsolute(target_.Text() + std::string(relative), &why);
  if (!path) {
    reason = why;
    return std::nullopt;
  }
  if (IsBelow(*path, target_) || (allowTarget && SamePath(*path, target_))) return path->Text();
  reason = "lies outside the installation folder " + target_.Text();
  return std::nullopt;
}

// The target and everything below it are tested before the fixed file paths, and a path that does
// not normalise counts as outside.
Place InstallationArea::Classify(std::string_view absolutePath) const {
  auto path = NormalizeAbsolute(absolutePath);
  if (!path) return Place::kOutside;
  if (SamePath(*path, target_)) return Place::kTarget;
  if (IsBelow(*path, target_)) return Place::kInside;
  if (SamePath(*path, uninstallerProgram_)) return Place::kUninstallerProgram;
  if (SamePath(*path, temporaryPicture_)) return Place::kTemporaryPicture;
  // A folder above the target, but never one that holds the Windows or
  // the temporary folder.
  if (!path->IsRoot() && IsBelow(target_, *path) && !IsAtOrAbove(*path, windows_) &&
      !IsAtOrAbove(*path, temporary_)) {
    return Place::kAncestor;
  }
  return Place::kOutside;
}

// Only a single plain name is accepted, so a record can never point its backup out of
// <target>\setup\backup.
std::optional<std::string> InstallationArea::BackupPath(std::string_view name) const {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("\\/:") != std::string_view::npos) {
    return std::nullopt;
  }
  return BackupFolder() + "\\" + std::string(name);
}

}  // namespace vk::uninstall
