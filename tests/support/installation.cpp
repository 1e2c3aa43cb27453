/*
 * Assembles a full installation test on a test machine: a temporary folder holds the product, the
 * template and the programs. BuildMedium turns them into a medium that sits in drive D:, either
 * built directly there or as disk folders copied in one at a time. HandOver queues the wizard's
 * hand-over as the scripted user's first action, and Run starts setup on the headless backend
 * against the machine's context. The fault-injecting wrapper wraps the machine's files and is
 * built before the context that uses it, following the member order in the header. The backend
 * hook can swap disks just before a prompt is answered and logs each change on the copying dialog.
 */
#include "tests/support/installation.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "app/main_form.h"
#include "platform/files/ini_file.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/application.h"
#include "tools/setup/run_setup.h"

namespace vk::testing {
namespace fs = std::filesystem;

namespace {

// Template line numbers map to the texts tests look for; every other number gets "text N".
std::string TextOf(int number) {
  switch (number) {
    case 7: return std::string(kRestartText);
    case 8: return std::string(kRestartFailedText);
    case 10: return std::string(kWaitText);
    case 11: return "Cancel";
    case 12: return "Back";
    case 14: return std::string(kCopyingText);
    case 15: return "Exit Setup";
    case 18: return "Overall progress";
    case 19: return std::string(kFoldersText);
    case 20: return std::string(kDiskPromptText);
    case 21: return std::string(kCompleteText);
    case 22: return std::string(kGroupText);
    case 23: return std::string(kFileTypesText);
    case 27: return "Stop the installation?";
    default: return "text " + std::to_string(number);
  }
}

// The number a disk prompt asks for: between the last two double quotes.
int PromptedDisk(std::string_view text) {
  // For a prompt ending in a quoted "2", the last quote closes the number and the one before it
  // opens it, giving 2. A prompt without two quotes, or with a non-numeric value between them,
  // gives 0.
  const std::size_t close = text.rfind('"');
  if (close == std::string_view::npos || close == 0) return 0;
  const std::size_t open = text.rfind('"', close - 1);
  if (open == std::string_view::npos) return 0;
  return std::atoi(std::string(text.substr(open + 1, close - open - 1)).c_str());
}

void CopyFolderContents(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  // Everything is copied recursively and overwrites what is there, while files already in the
  // target that are not in the source stay.
  for (const auto& entry : fs::directory_iterator(from)) {
    fs::copy(entry.path(), to / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

}  // namespace

toolkit::ModalResult InstallationBackend::ShowMessageBox(const toolkit::MessageBoxRequest& request) {
  // The hook runs before the scripted answer, so a disk inserted here is in place when the run
  // resumes.
  if (beforeMessageBox) beforeMessageBox(request);
  return HeadlessBackend::ShowMessageBox(request);
}

void InstallationBackend::ControlChanged(toolkit::TControl& control) {
  HeadlessBackend::ControlChanged(control);
  // Only the copying dialog is tracked: its gauges by progress, the Lbl_o label and the dialog
  // itself by caption. All other controls are ignored.
  if (control.Form().Name() != "copying") return;
  std::string value;
  if (auto* gauge = dynamic_cast<toolkit::TGauge*>(&control)) {
    value = std::to_string(gauge->Progress());
  } else if (control.Name() == "Lbl_o" || &control == &control.Form()) {
    value = control.Caption();
  } else {
    return;
  }
  const std::string name = &control == &control.Form() ? "caption" : control.Name();
  std::string& last = last_[name];
  // Each name keeps its last recorded value, so repeats are dropped. Because the stored value
  // starts empty, an empty first value is not recorded.
  if (last == value) return;
  last = value;
  progress_.push_back(name + " " + value);
}

std::string InstallationTemplateHead(std::string_view productKeys) {
  std::string head = "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n";
  // Empty product keys still add a blank line before [language].
  head += std::string(productKeys) + "\r\n[language]\r\n";
  for (int number = 1; number <= 60; ++number) {
    head += "l" + std::to_string(number) + "=" + TextOf(number) + "\r\n";
  }
  // The trailing blank line separates the head from the sections appended after it.
  return head + "\r\n";
}

Installation::Installation() : faults_(test_.Files()), context_(test_, faults_) {
  backend_.SetScreenSize(1024, 768);
  fs::create_directories(ProductFolder());
  fs::create_directories(folder_ / "template");
  WriteFile(folder_ / "programs" / "setup", "#!/bin/sh\necho setup stand-in\n");
  WriteFile(folder_ / "programs" / "uninst-vk", "uninstaller stand-in\r\n");
}

Installation::~Installation() = default;

void Installation::PutProductFile(const std::string& relative, std::string_view bytes,
                                  std::optional<std::int64_t> modified) {
  const fs::path path = ProductFolder() / relative;
  WriteFile(path, bytes);
  if (modified) {
    // Access and modification times are both set to the given seconds, with no nanoseconds.
    const struct timespec times[2] = {{*modified, 0}, {*modified, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
}

void Installation::PutTemplateFile(const std::string& name, std::string_view bytes) {
  WriteFile(folder_ / "template" / name, bytes);
}

void Installation::WriteTemplate(std::string_view sections, std::string_view productKeys) {
  WriteFile(folder_ / "template" / "setup.inf",
            InstallationTemplateHead(productKeys) + std::string(sections));
}

media::BuildSummary Installation::BuildMedium(const MediumOptions& options) {
  // The layout is kept for BuiltMedium and InsertDisk, which need to know where the disks lie.
  layout_ = options.layout;
  media::BuildRequest request;
  request.product = ProductFolder();
  request.templateFile = folder_ / "template" / "setup.inf";
  request.setupProgram = folder_ / "programs" / "setup";
  request.uninstaller = folder_ / "programs" / "uninst-vk";
  request.volumeSize = options.volumeSize;
  request.compression = options.compression;
  request.layout = options.layout;
  request.replace = true;
  if (options.layout == media::DiskLayout::kOneFolder) {
    request.medium = test_.MediumFolder();
    return media::BuildMedium(request);
  }
  request.medium = folder_ / "built";
  const media::BuildSummary summary = media::BuildMedium(request);
  // For disk folders, the medium is built beside the drive and only disk 1 is put in place.
  InsertDisk(1);
  return summary;
}

void Installation::UseMedium(const fs::path& medium) {
  CopyFolderContents(medium, test_.MediumFolder());
}

void Installation::LinkMedium(const fs::path& medium) {
  fs::remove_all(test_.MediumFolder());
  // Because D: becomes a link, writes through D: land in the linked medium itself.
  fs::create_directory_symlink(fs::absolute(medium), test_.MediumFolder());
}

fs::path Installation::BuiltMedium() const {
  return layout_ == media::DiskLayout::kOneFolder ? test_.MediumFolder() : folder_ / "built";
}

void Installation::InsertDisk(int number) {
  const fs::path drive = test_.MediumFolder();
  // Only the drive folder's contents are removed; the folder itself stays.
  for (const auto& entry : fs::directory_iterator(drive)) fs::remove_all(entry.path());
  CopyFolderContents(media::DiskFolder(folder_ / "built", layout_, number), drive);
}

void Installation::InsertDisksWhenAsked() {
  // Setting the hook replaces any earlier one, and prompts that are not disk prompts pass through
  // untouched.
  backend_.beforeMessageBox = [this](const toolkit::MessageBoxRequest& request) {
    if (!request.text.starts_with(kDiskPromptText)) return;
    if (const int disk = PromptedDisk(request.text); disk > 0) InsertDisk(disk);
  };
}

void Installation::EditMediumDescription(std::string_view section, std::string_view key,
                                         std::string_view value) {
  // This goes through the machine's files directly, not through the fault-injecting wrapper, so
  // injected failures do not affect it.
  platform::TIniFile description(test_.Files(), "D:\\setup.inf");
  description.WriteString(section, key, value);
}

void Installation::EditMediumDescriptionText(
    const std::function<std::string(std::string)>& edit) {
  const fs::path file = test_.MediumFolder() / "setup.inf";
  WriteFile(file, edit(vk::testing::ReadFile(file)));
}

void Installation::HandOver(const HandOverChoices& choices) {
  User().Do("hand over to the installation run", [this, choices](toolkit::TApplication&) {
    if (choices.targetFolder) state_.TargetFolder = *choices.targetFolder;
    if (choices.programGroup) state_.ProgramGroup = *choices.programGroup;
    state_.Choices.RunFromMedium = choices.runFromMedium;
    // The total starts at 1 and adds each chosen component's size: its compressed size in
    // compression mode 1, otherwise its space. For example, chosen spaces of 100 and 50 give 151,
    // which is capped at the int32 maximum unless an explicit total is given.
    std::int64_t total = 1;
    for (std::size_t k = 0; k < choices.components.size(); ++k) {
      state_.Choices.ComponentChosen[k] = choices.components[k];
      if (!choices.components[k]) continue;
      const core::InstallOption& option = state_.Description.Options[k];
      total += state_.Description.CompressionMode == 1 ? option.compressedSize : option.space;
    }
    state_.Choices.ProgressTotal = choices.progressTotal.value_or(static_cast<std::int32_t>(
        std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max())));
    // The leader window is hidden and the main window shows its information face before the
    // copying dialog runs modally.
    windows_.leader->Hide();
    windows_.main->ShowInformationFace();
    windows_.copying->ShowModal();
  });
}

int Installation::Run() {
  toolkit::TApplication application(backend_);
  return setup::RunSetup(application, context_.Context(), state_, windows_);
}

fs::path Installation::HostPath(std::string_view windowsPath) {
  return test_.Machine().ToHost(windowsPath).value_or(fs::path());
}

std::optional<std::string> Installation::ReadFile(std::string_view windowsPath) {
  const fs::path host = HostPath(windowsPath);
  // An unmapped path or a path that is not a regular file gives no value.
  if (host.empty() || !fs::is_regular_file(host)) return std::nullopt;
  return vk::testing::ReadFile(host);
}

std::string Installation::LogText() {
  // An absent log reads as empty text.
  return ReadFile(state_.TargetFolder + "\\setup\\uninst.log").value_or("");
}

}  // namespace vk::testing
