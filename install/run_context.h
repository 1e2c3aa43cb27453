#pragma once
// What every step of the installation run works with: the program's
// context (machine, files, registry, services), the setup state with the
// description copy, the copying dialog, its archive expander, the log and
// the undo records.

#include "core/program_context.h"
#include "core/setup_state.h"
#include "install/run_dialog.h"

namespace vk::compress {
class TArchiver;
}

namespace vk::install {

class UninstallLog;
class UndoRecorder;

struct RunContext {
  const core::ProgramContext& program;
  core::SetupState& state;
  RunDialog& dialog;
  compress::TArchiver& archiver;  // C, whose handlers the copying dialog set
  UninstallLog& log;
  UndoRecorder& undo;

  // The description copy setup.tmp, from which the run reads every value.
  const platform::TIniFile& Description() const { return *state.Files.DescriptionCopy; }
  // The text lN of the start-up read.
  const std::string& Text(int number) const { return state.Description.Texts[number]; }
};

}  // namespace vk::install
