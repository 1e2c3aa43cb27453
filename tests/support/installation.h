#pragma once
// A whole installation on a test machine of its own, for the tests of the
// run, the wizard and the uninstaller: a product and a template in a
// temporary folder, a medium built from them by the media builder as drive
// D:, the real SQLite registry in the machine's prefix, recording services
// that write real desktop files into the machine's XDG folders, and the
// setup program's entry point on the headless backend with a scripted
// user. The file functions pass through a fault-injecting wrapper, which
// lets every call through until a test says otherwise.
//
//   Installation installation;
//   installation.PutProductFile("bin/viewer.exe", "program");
//   installation.WriteTemplate("[software]\r\nname=Viewer\r\n...");
//   installation.BuildMedium();
//   installation.HandOver();
//   installation.User().Click("complete", "Btn_complete");
//   EXPECT_EQ(installation.Run(), 0);

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include "app/program_windows.h"
#include "compress/method_kind.h"
#include "core/setup_state.h"
#include "media/disk_layout.h"
#include "media/medium_builder.h"
#include "platform/toolkit/headless/headless_backend.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_context.h"
#include "tests/support/test_machine.h"

namespace vk::testing {

// The headless backend, with a look at each message box before the
// scripted user answers it (to insert the disk a prompt asks for), and a
// record of the copying dialog's label and gauges as they change.
class InstallationBackend : public toolkit::headless::HeadlessBackend {
 public:
  std::function<void(const toolkit::MessageBoxRequest&)> beforeMessageBox;
  toolkit::ModalResult ShowMessageBox(const toolkit::MessageBoxRequest& request) override;
  void ControlChanged(toolkit::TControl& control) override;

  // "Lbl_o Copying viewer.exe", "Pr_o 50", "Pr_u 31", "caption Viewer", ...
  // each when the control (or the dialog's caption) took a new value, in
  // order.
  const std::vector<std::string>& Progress() const { return progress_; }

 private:
  std::vector<std::string> progress_;
  std::map<std::string, std::string> last_;
};

// The texts of the template's [language] section: "text N", except those
// named here, which tests look for in labels and messages.
inline constexpr std::string_view kDiskPromptText = "Please insert disk";   // l20
inline constexpr std::string_view kCopyingText = "Copying";                 // l14
inline constexpr std::string_view kFoldersText = "Creating folders";        // l19
inline constexpr std::string_view kGroupText = "Creating the group";        // l22
inline constexpr std::string_view kFileTypesText = "Registering file types";  // l23
inline constexpr std::string_view kWaitText = "Please wait...";             // l10
inline constexpr std::string_view kRestartText = "Restart now?";            // l7
inline constexpr std::string_view kRestartFailedText = "Could not restart";  // l8
inline constexpr std::string_view kCompleteText = "The installation is complete.";  // l21

// [velmor-kit] with the accepted version and productKeys (lines such as
// "readme=readme.txt\r\n"), and [language] with every text l1 to l60.
std::string InstallationTemplateHead(std::string_view productKeys = {});

struct MediumOptions {
  // Stored when empty.
  std::optional<compress::MethodKind> compression;
  // Bytes per data volume; 0 for one.
  std::int64_t volumeSize = 0;
  // One folder per disk: disk 1 is put in place as drive D:, the others
  // wait for InsertDisk.
  media::DiskLayout layout = media::DiskLayout::kOneFolder;
};

// What the wizard hands over; without a value, what setup.inf proposed.
struct HandOverChoices {
  std::optional<std::string> targetFolder;
  std::optional<std::string> programGroup;
  std::array<bool, 7> components{true, true, true, true, true, true, true};
  bool runFromMedium = false;
  // Without a value: 1 + the chosen components' OptN_space (OptN_cs in
  // compressed mode), as the wizard computes it.
  std::optional<std::int32_t> progressTotal;
};

class Installation {
 public:
  Installation();
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // The product as installed: a file at a path below the target folder,
  // with its modification time (seconds since 1970) when given.
  void PutProductFile(const std::string& relative, std::string_view bytes,
                      std::optional<std::int64_t> modified = std::nullopt);
  // A file beside the template (a ReadMe, pictures, a .reg file).
  void PutTemplateFile(const std::string& name, std::string_view bytes);
  // The template: InstallationTemplateHead(productKeys) followed by
  // sections.
  void WriteTemplate(std::string_view sections, std::string_view productKeys = {});
  // Builds the medium; raises media::EMediumError as the builder does.
  media::BuildSummary BuildMedium(const MediumOptions& options = {});
  // Puts a copy of a medium built before (another installation's
  // MediumFolder) in drive D:, to test many runs on one medium.
  void UseMedium(const std::filesystem::path& medium);
  // Makes drive D: the folder of a medium built before, without a copy
  // (a large medium that runs only read).
  void LinkMedium(const std::filesystem::path& medium);
  // Puts disk number of a medium of disk folders in drive D:, as a user
  // swaps disks: what was there goes.
  void InsertDisk(int number);
  // Answers each disk prompt by inserting the disk it asks for first; the
  // script still answers the prompt itself.
  void InsertDisksWhenAsked();
  // Changes setup.inf on the medium after the build (for descriptions the
  // builder would refuse).
  void EditMediumDescription(std::string_view section, std::string_view key,
                             std::string_view value);
  // Rewrites setup.inf on the medium as a text (to take keys out).
  void EditMediumDescriptionText(const std::function<std::string(std::string)>& edit);

  // Queues the wizard's hand-over as the scripted user's first action:
  // the choices go into the setup state and the copying dialog is shown
  // modally, as Next on the wizard's start page does.
  void HandOver(const HandOverChoices& choices = {});
  // Runs setup; returns its exit code.
  int Run();

  InstallationBackend& Backend() { return backend_; }
  toolkit::headless::ScriptedUser& User() { return backend_.User(); }
  core::SetupState& State() { return state_; }
  app::ProgramWindows& Windows() { return windows_; }
  TestMachine& Test() { return test_; }
  const core::ProgramContext& Context() const { return context_.Context(); }
  // The file functions of the run, which fail where a test says.
  FaultInjectingFileSystem& Faults() { return faults_; }
  std::filesystem::path ProductFolder() const { return folder_ / "product"; }
  // Where BuildMedium put the medium: drive D:'s folder, or for a medium of
  // disk folders the folder that holds them.
  std::filesystem::path BuiltMedium() const;

  // The host file of a Windows path on the machine; empty when unmapped.
  std::filesystem::path HostPath(std::string_view windowsPath);
  // The bytes of a file on the machine, or no value.
  std::optional<std::string> ReadFile(std::string_view windowsPath);
  // The target folder as the run used it (TargetFolder).
  const std::string& TargetFolder() const { return state_.TargetFolder; }
  // TargetFolder\setup\uninst.log, its bytes.
  std::string LogText();

 private:
  TemporaryFolder folder_;
  TestMachine test_;
  FaultInjectingFileSystem faults_;
  TestContext context_;
  InstallationBackend backend_;
  core::SetupState state_;
  app::ProgramWindows windows_;
  media::DiskLayout layout_ = media::DiskLayout::kOneFolder;
};

}  // namespace vk::testing
