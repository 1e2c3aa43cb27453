#pragma once
// The entry point of setup: creates the seven windows in their order, links
// them, runs the message loop and ends. The backend decides where the
// windows appear (real windows, or the scripted user of the tests).

#include "app/program_windows.h"
#include "core/program_context.h"
#include "core/setup_state.h"

namespace vk::toolkit {
class TApplication;
}

namespace vk::setup {

// Runs one setup on the context's machine, whose program path names the
// running program (its folder holds setup.inf). The machine may be opened
// read-only: it is prepared for writing once setup.inf has been read. Returns the exit code: 0
// when the program ended normally, also after the messages that setup.inf
// is missing or of another version; 1 when the start-up read failed with an
// error that the toolkit has shown.
int RunSetup(toolkit::TApplication& application, const core::ProgramContext& context);

// The same with the state and the window links given by the caller, who
// can look at them while the program runs. state must be fresh; the links
// are set as the windows are created and cleared once they are destroyed.
int RunSetup(toolkit::TApplication& application, const core::ProgramContext& context,
             core::SetupState& state, app::ProgramWindows& windows);

}  // namespace vk::setup
