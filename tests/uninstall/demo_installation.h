#pragma once
// The demo product (demo/product and demo/template) installed by the real
// installation run on the whole-installation harness, on a machine where a
// program, a file type and a registry value it replaces were there before;
// and the rollback the uninstaller does afterwards.

#include <string>

#include "tests/support/installation.h"
#include "tests/support/machine_snapshot.h"

namespace vk::testing {

inline constexpr const char* kDemoLog = "C:\\Applications\\Viewer\\setup\\uninst.log";

// The demo's product files and its template, as scripts/demo builds them.
void PutDemoProduct(Installation& installation);
// What the demo replaces: bin\viewer.exe in its target folder, the file
// type .smv, and HKEY_CURRENT_USER\Software\Sample\Viewer [Path].
void FurnishWhatTheDemoReplaces(Installation& installation);
MachineSnapshot SnapshotOf(Installation& installation);

struct Rollback {
  int exitCode = -1;
  std::string report;  // the uninstaller's report, one line each
};
// The uninstaller as the program left it: the " /silent" command the abort
// started (its arguments as the process start recorded them), else started
// by hand on the log, as after a kill.
Rollback RollBack(Installation& installation);

}  // namespace vk::testing
