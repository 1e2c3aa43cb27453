/*
 * Decides, before anything is changed, whether an unattended run can end without a question left
 * open. FindRefusal checks, in order, the type and components against what the medium offers, the
 * target folder, the free space, the program group and the restart answer. Last, it checks that
 * every data volume the chosen components read can be found. The first failure becomes the single
 * refusal line. ChoiceOf settles the component choice with the wizard's own functions, so the
 * space, group and volume checks see what the run will install.
 */
#include "unattended/preflight.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

#include "core/data_volume.h"
#include "core/file_entry.h"
#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "wizard/disk_space.h"
#include "wizard/install_types.h"
#include "wizard/name_checks.h"

namespace vk::unattended {

namespace fs = std::filesystem;

namespace {

std::string Quoted(std::string_view windows1252) {
  // Converted from Windows-1252 to UTF-8 so the refusal line shows the text as typed.
  return "\"" + platform::ToUtf8(windows1252) + "\"";
}

// The host file of a volume in folder, found without regard to case as
// setup finds it.
std::optional<fs::path> VolumeIn(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // A folder that cannot be read gives no match rather than an error.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (platform::EqualIgnoringCase(entry.path().filename().string(), name)) return entry.path();
  }
  return std::nullopt;
}

std::optional<std::string> CheckType(const core::SetupDescription& description,
                                     InstallTypeAnswer type) {
  const wizard::OfferedTypes offered = wizard::VisibleTypes(description);
  // OfferFromMedium decides what the visible minimal type means: running from the medium when set,
  // a minimal installation when not.
  const bool fromMediumMode = description.OfferFromMedium;
  switch (type) {
    case InstallTypeAnswer::kStandard:
      // Standard also passes when the configuration page is skipped, since ChoiceOf then takes the
      // medium's preselected type instead.
      if (offered.standard || wizard::ConfigurationPageSkipped(description)) return std::nullopt;
      return "this medium offers no standard installation (type)";
    case InstallTypeAnswer::kMinimal:
      if (offered.minimal && !fromMediumMode) return std::nullopt;
      return "this medium offers no minimal installation (type)";
    case InstallTypeAnswer::kFromMedium:
      if (offered.minimal && fromMediumMode) return std::nullopt;
      return "this medium offers no running from the medium (type)";
    case InstallTypeAnswer::kCustom:
      if (offered.custom) return std::nullopt;
      return "this medium offers no custom installation (type, components)";
  }
  // Reached only for a value outside the enumeration, which passes.
  return std::nullopt;
}

wizard::InstallType WizardType(InstallTypeAnswer type) {
  switch (type) {
    case InstallTypeAnswer::kStandard:
      return wizard::InstallType::kStandard;
    case InstallTypeAnswer::kCustom:
      return wizard::InstallType::kCustom;
    case InstallTypeAnswer::kMinimal:
    // Both map to the wizard's minimal type; the medium's OfferFromMedium tells them apart.
    case InstallTypeAnswer::kFromMedium:
      break;
  }
  return wizard::InstallType::kMinimal;
}

// The components the wizard will settle on.
wizard::ComponentChoice ChoiceOf(const core::SetupDescription& description,
                                 const Answers& answers) {
  // With no type answered, answered components imply custom, and no components imply standard.
  const InstallTypeAnswer type = answers.type.value_or(
      answers.components ? InstallTypeAnswer::kCustom : InstallTypeAnswer::kStandard);
  wizard::InstallType selected = WizardType(type);
  // A skipped configuration page overrides the answered type with the medium's preselection.
  if (wizard::ConfigurationPageSkipped(description))
    selected = wizard::PreselectedType(description);
  // Unanswered components take the custom presets, and a locked first option is ticked whatever
  // the answer.
  wizard::ComponentFlags ticked = answers.components.value_or(wizard::CustomPresets(description));
  if (description.Option1Locked) ticked[0] = true;
  return wizard::SettleChoice(description, selected, ticked, wizard::ComponentFlags{});
}

// Each volume the files of the chosen components read, followed from the
// file's first volume over as many as its data runs across.
std::optional<std::string> CheckVolumes(const PreflightInput& input,
                                        const wizard::ComponentFlags& chosen) {
  const platform::TIniFile& ini = *input.setup.reader;
  for (int component = 1; component <= core::kOptionCount; ++component) {
    if (!chosen[component - 1]) continue;
    for (const core::FileEntry& entry : core::ReadFileList(ini, component)) {
      std::int32_t number = entry.FirstVolumeNumber();
      std::string name = core::FirstVolumeName(entry.FirstVolume);
      std::int64_t offset = entry.Offset;
      std::int64_t wanted = entry.StoredSize;
      // Each pass finds the current volume and subtracts the bytes it holds past the offset.
      // Example: stored size 1000 at offset 300 in an 800-byte volume leaves 500 wanted, so the
      // next number's volume is read from offset 0; one of 600 bytes ends the loop.
      while (true) {
        std::optional<fs::path> volume = VolumeIn(input.firstDisk, name);
        std::optional<fs::path> folder = input.diskFolders(number);
        // The first disk is searched first for every number, so a volume there wins over the
        // answered folder.
        if (!volume && folder) volume = VolumeIn(*folder, name);
        if (!volume) {
          return "disk " + std::to_string(number) + ": its volume " + name + " is " +
                 (folder ? "not in " + folder->string() : "not on the medium") +
                 "; name the folder that holds it in [disks] " + std::to_string(number) + "=";
        }
        std::error_code error;
        const std::int64_t size = static_cast<std::int64_t>(fs::file_size(*volume, error));
        // A size that cannot be read refuses with the system's message.
        if (error) return "cannot read " + volume->string() + ": " + error.message();
        wanted -= size - offset;
        if (wanted <= 0) break;
        ++number;
        // Volumes after the first are named from their number alone.
        name = core::DataVolumeName(number);
        offset = 0;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindRefusal(const PreflightInput& input) {
  const core::SetupDescription& description = input.setup.description;
  const Answers& answers = input.answers;

  if (answers.type) {
    if (auto refusal = CheckType(description, *answers.type)) return refusal;
  }
  if (answers.components) {
    // Components go only with the custom type, and they need the medium to offer custom even when
    // no type is answered.
    if (answers.type && *answers.type != InstallTypeAnswer::kCustom)
      return "components are chosen only with the custom type";
    if (auto refusal = CheckType(description, InstallTypeAnswer::kCustom)) return refusal;
    for (int k = 1; k <= core::kOptionCount; ++k) {
      // A component with an empty name is not on the medium.
      if ((*answers.components)[k - 1] && description.Options[k - 1].name.empty())
        return "component " + std::to_string(k) + " is not on this medium (components)";
    }
  }

  // Without an answer, the target is the one setup read from setup.inf.
  const std::string target = answers.target.value_or(input.setup.targetFolder);
  const wizard::FolderCheck folder = wizard::CheckTargetFolder(target);
  switch (folder.verdict) {
    case wizard::FolderVerdict::kAccepted:
      break;
    case wizard::FolderVerdict::kForbiddenCharacter:
      return "target folder " + Quoted(target) + " holds one of ? * | \" < > (target)";
    case wizard::FolderVerdict::kNoDrive:
    case wizard::FolderVerdict::kNotADriveLetter:
      return "target folder " + Quoted(target) + " does not start with a drive, as C:\\ (target)";
  }

  const wizard::ComponentChoice choice = ChoiceOf(description, answers);
  // -1 means the drive is not on this machine.
  const std::int64_t free = input.freeSpace(folder.driveNumber);
  if (free < 0) return "target drive " + folder.drive + " is not on this machine (target)";
  // Needs at least the description's TotalMinimal, even when the chosen components need less.
  const std::int64_t need =
      std::max<std::int64_t>(description.TotalMinimal, wizard::NeedOf(description, choice.ComponentChosen));
  // Any space answer lets this check pass; which answer it is does not matter here.
  if (free < need && !answers.space) {
    return "too little space on " + folder.drive + " (" + wizard::KilobyteText(need) +
           " kB needed, " + wizard::KilobyteText(free) +
           " kB free): answer space=ok or space=cancel";
  }

  // The group is checked only when the wizard would show the program group page for this choice.
  if (wizard::ProgramGroupPageApplies(description, choice)) {
    const std::string group = answers.group.value_or(input.setup.programGroup);
    if (wizard::CheckProgramGroup(group).verdict != wizard::GroupVerdict::kAccepted)
      return "program group " + Quoted(group) + " holds one of - / ( ) ; : , | \" < > (group)";
  }

  // A nonzero [software] reboot means the run ends by asking to restart, so that answer must be
  // given.
  if (input.setup.reader->ReadInteger("software", "reboot", 0) != 0 && !answers.restart)
    return "the installation asks to restart at its end: answer restart=yes or restart=no";

  // Volumes come last; their result, a refusal or none, is the answer.
  return CheckVolumes(input, choice.ComponentChosen);
}

}  // namespace vk::unattended
