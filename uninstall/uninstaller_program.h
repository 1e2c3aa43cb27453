#pragma once
// uninst-vk as a program: its command line, the silent uninstallation and
// the one with windows, and what it exits with. tools/uninst_main.cpp only
// builds the context and the window backend.
//
//   uninst-vk LOG            asks, removes with a progress window, reports
//   uninst-vk LOG /silent    no window; the report goes to the error stream
//
// LOG is the uninstall log's Windows path ("C:\App\setup\uninst.log"), as
// the installer and the list of installed software give it; a host path
// inside the machine's drives is taken too. An unquoted log path with
// blanks reaches the program as several arguments; they are joined again.

#include <iosfwd>
#include <string>
#include <vector>

#include "core/program_context.h"

namespace vk::toolkit {
class TApplication;
}

namespace vk::uninstall {

// The exit codes, for scripts and for vk uninstall.
enum UninstallExit : int {
  kExitComplete = 0,    // everything the log records is gone or put back
  kExitIncomplete = 1,  // done, but something stayed or was refused (see the report)
  kExitLogUnusable = 2, // the log cannot be read or is refused as a whole; nothing changed
  kExitUsage = 3,       // the command line is wrong
  kExitCancelled = 4,   // the user said no, or no window could be shown; nothing changed
};

struct UninstallCommandLine {
  std::string logArgument;  // as the host gave it (UTF-8)
  bool silent = false;
  bool help = false;
  std::string error;  // set when the command line is wrong
};

// The arguments after the program's name, as the host passes them (UTF-8).
UninstallCommandLine ParseUninstallCommandLine(const std::vector<std::string>& arguments);

// The text of --help.
std::string UninstallerUsage();

// Without a window: reads the log, removes, and writes the report to
// messages (UTF-8, one line each). Returns the exit code.
int RunSilentUninstall(const core::ProgramContext& context, const std::string& logArgument,
                       std::ostream& messages);

// With the application's windows: confirmation, progress, report. A log
// that cannot be used is said in a message box.
int RunInteractiveUninstall(toolkit::TApplication& application,
                            const core::ProgramContext& context, const std::string& logArgument);

}  // namespace vk::uninstall
