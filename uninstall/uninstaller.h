#pragma once
// The uninstaller's engine: takes away what an uninstall log records and
// puts back what the installation replaced, without a window.
//
// Order: the installed files; the files the run replaced, from their
// copies; the registry; the program group; the uninstaller program when no
// other product needs it; the folders, deepest first, each only when
// empty; the log last. Every step looks at the machine before it acts, so
// an uninstallation that was killed finishes the job when started again.
//
// Nothing is removed that cannot be proven to belong to the installation
// (installation_area.h): entries that fail the proof are refused and named
// in the report, and the rest goes on. A file whose size or time differs
// from the stamp the run took, and anything added to the installation's
// folders since, stays and is named in the report.

#include <functional>
#include <optional>
#include <string>

#include "core/program_context.h"
#include "uninstall/installation_area.h"
#include "uninstall/installation_log.h"
#include "uninstall/uninstall_report.h"

namespace vk::uninstall {

// The installation a log records: the folder of its [uninstall] directory,
// which must be a plausible installation folder whose setup folder holds
// the log itself (a log without the directory yet, of a run stopped early,
// takes it from its own place). No value, with the reason, otherwise; then
// nothing may be done.
std::optional<InstallationArea> InstallationAreaOf(const InstallationLog& log,
                                                   const core::ProgramContext& context,
                                                   std::string& reason);

// Called after each unit of work with the share done, 0 to 100.
using ProgressHandler = std::function<void(int percent)>;

UninstallReport Uninstall(const core::ProgramContext& context, const InstallationLog& log,
                          const InstallationArea& area, const ProgressHandler& progress = {});

}  // namespace vk::uninstall
