#pragma once
// The file phase of a normal installation: the folders of the chosen
// components, then their files, copied from the data volumes into the
// target folder (in compressed mode through compress.tmp and the archive
// expander). Both record what they make in the uninstall log, each entry
// before the thing it lists.

#include "install/run_context.h"

namespace vk::install {

// Copy buffer: the data moves in blocks of this size, with a stop check
// after each.
inline constexpr std::int32_t kCopyBlockSize = 2048;

// Creates the folders dK_N of [directories] for the chosen components,
// numbers first and components second, logging each as [directories]
// d<count>, then [directories] total. Stop check after each number.
// Raises EUnsafePath for a folder outside the target folder.
StepEnd CreateFolders(RunContext& run);

// Installs the files of the chosen components 1 to 7, in list order,
// logging each as [files] f<n> before its first byte and its stamp once it
// is complete. Ends the pass on a cancelled disk prompt or an ending
// application. Raises compress::EInOutError on a failed volume or target
// file, the expander's exceptions, EUnsafePath for a name outside the
// target folder.
StepEnd InstallFiles(RunContext& run);

}  // namespace vk::install
