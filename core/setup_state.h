#pragma once
// The record of the values that all windows share during one run of the
// setup program. It starts empty: texts empty, numbers 0, flags false, no
// open files.
//
// The fields keep the names the forms know them by; they are grouped by who
// writes them: what the start-up read and every stage share, the wizard's
// choices, the installation run's progress, and the files the run keeps
// open. So a form reads `state.Choices.ComponentChosen` or writes
// `state.Run.FilesRecorded`, and what a stage may touch shows at the call.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/install_option.h"
#include "core/setup_description.h"
#include "platform/files/ini_file.h"

namespace vk::core {

// What the user chose in the wizard; the run reads it.
struct WizardChoices {
  int WizardStep = 0;         // current wizard page, 1 to 6
  int PicturePhase = 0;       // picture being expanded while the wizard is built, 1 to 4
  std::string TargetDrive;    // "C:"
  int TargetDriveNumber = 0;  // 3 for C:
  bool TakeStandard = false, TakeMinimal = false, TakeCustom = false;
  bool RunFromMedium = false;
  std::array<bool, kOptionCount> ComponentChosen{};
  std::int32_t ProgressTotal = 0;
};

// Where the installation run stands.
struct RunProgress {
  std::int32_t FilesRecorded = 0;
  std::int32_t ProgressUnits = 0;
  std::string CurrentTargetPath;
  std::string CurrentEntryName;
  bool ExpandingUninstaller = false;
  std::string ReadmePath;
  std::string CompressTmpPath;
  std::string UninstallerPath;
};

// The files the installation run keeps open until it ends.
struct RunFiles {
  // The run's copy setup.tmp of setup.inf.
  std::unique_ptr<platform::TIniFile> DescriptionCopy;
  // The open uninstall log.
  std::unique_ptr<platform::TIniFile> Log;
};

struct SetupState {
  SetupDescription Description;

  std::string SourceFolder;  // folder of the running program, ending in a backslash
  std::string TargetFolder;
  std::string ProgramGroup;

  bool DescriptionLoaded = false;
  bool RunStarted = false;
  bool RollbackRequested = false;
  bool GroupItemsCreated = false;

  // The start reader on setup.inf, open until the program ends.
  std::unique_ptr<platform::TIniFile> StartReader;

  WizardChoices Choices;
  RunProgress Run;
  RunFiles Files;
};

}  // namespace vk::core
