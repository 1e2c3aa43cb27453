#pragma once
// What the uninstaller may touch on the disk: the folder an installation
// went into, and the few fixed places an installation run uses besides it.
// Everything the log names is checked here before anything is removed; a
// path that cannot be proven to belong to the installation is refused with
// the reason, and the rest of the log goes on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk::uninstall {

// An absolute Windows path taken apart for comparison: the drive ("C:",
// upper case) and the folder names, without empty and "." parts.
struct NormalPath {
  std::string drive;
  std::vector<std::string> parts;

  // "C:\a\b"; "C:\" for a root.
  std::string Text() const;
  bool IsRoot() const { return parts.empty(); }
};

// No value, with the reason, for a path without a drive letter, with a ".."
// part, or with a ":" after the drive.
std::optional<NormalPath> NormalizeAbsolute(std::string_view path, std::string* reason = nullptr);
// Letter case ignored, as Windows compares names.
bool SamePath(const NormalPath& a, const NormalPath& b);
// path lies below folder (not folder itself).
bool IsBelow(const NormalPath& path, const NormalPath& folder);

// Where an absolute path of the log lies.
enum class Place {
  kInside,             // below the target folder
  kTarget,             // the target folder itself
  kAncestor,           // a folder above the target (never a drive root)
  kUninstallerProgram, // the Windows folder's uninst-vk.exe
  kTemporaryPicture,   // C:\temp\vmk.bmp
  kOutside,
};

class InstallationArea {
 public:
  // The area of the target folder recorded in a log. No value, with the
  // reason, for a folder that no installation can have gone into: a drive
  // root, the Windows folder or the temporary folder, or a folder above
  // them.
  static std::optional<InstallationArea> ForTarget(std::string_view targetFolder,
                                                   std::string_view windowsFolder,
                                                   std::string_view temporaryFolder,
                                                   std::string& reason);

  const NormalPath& Target() const { return target_; }
  std::string TargetText() const { return target_.Text(); }
  // <target>\setup, <target>\setup\backup and <target>\setup\uninst.log.
  std::string SetupFolder() const;
  std::string BackupFolder() const;
  std::string LogPath() const;

  // The target folder + relative, joined as the installation run joined
  // them (the text appended unchanged), when the result lies below the
  // target folder; else no value and the reason. With allowTarget the
  // target folder itself is accepted too.
  std::optional<std::string> Resolve(std::string_view relative, std::string& reason,
                                     bool allowTarget = false) const;
  Place Classify(std::string_view absolutePath) const;
  // A backup's path from the name a record gives; no value for a name that
  // is not one plain file name.
  std::optional<std::string> BackupPath(std::string_view name) const;

 private:
  InstallationArea(NormalPath target, NormalPath windows, NormalPath temporary);

  NormalPath target_;
  NormalPath windows_;
  NormalPath temporary_;
  NormalPath uninstallerProgram_;
  NormalPath temporaryPicture_;
};

// The installer's fixed names.
inline constexpr std::string_view kSetupFolderName = "setup";
inline constexpr std::string_view kLogFileName = "uninst.log";
inline constexpr std::string_view kUninstallerProgramName = "uninst-vk.exe";
inline constexpr std::string_view kTemporaryPictureName = "vmk.bmp";

}  // namespace vk::uninstall
