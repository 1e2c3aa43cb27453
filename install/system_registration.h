#pragma once
// The steps of the run that change Windows itself rather than the target
// folder: the uninstaller in the Windows folder, the registry file handed
// to the registry editor, the file types, the registry keys of [sysreg],
// and the entry in the list of installed software. Registry failures are
// skipped without a message.

#include "install/run_context.h"

namespace vk::install {

// Installs the uninstaller as UninstallerPath unless a file is there:
// copied, or in compressed mode expanded from uninst.ex_ through
// compress.tmp.
void InstallUninstaller(RunContext& run);

// Starts "regedit " + the medium's zsys.re_ without waiting, after
// recording the prior state of every key and value it will change. Raises
// compress::EInOutError when the file cannot be read for that.
void ImportRegistryFile(RunContext& run);

// Registers the file types of [extensions] (normal installation) or of
// [extensions_run] (run from the medium), logging each extension, with a
// stop check after each entry. The caller writes [extensions] total with
// count.
StepEnd RegisterExtensions(RunContext& run, std::int32_t& count);

// Creates the keys and values of [sysreg] and logs them. No stop check.
void RegisterSystemKeys(RunContext& run);

// Enters the product in the list of installed software, with the command
// line that uninstalls it.
void WriteUninstallEntry(RunContext& run);

}  // namespace vk::install
