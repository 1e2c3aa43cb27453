#include "install/temporary_files.h"

#include "core/setup_description.h"
#include "core/setup_state.h"
#include "platform/files/file_system.h"

namespace vk::install {

void DeleteTemporaryFiles(platform::FileSystem& files, const core::SetupState& state) {
  files.DeleteFile(state.TargetFolder + "\\setup\\setup.tmp");
  files.DeleteFile(state.TargetFolder + "\\setup\\compress.tmp");
  files.DeleteFile(core::kTemporaryPicture);
  // No ReadMe path: the name in setup.inf led out of the setup folder.
  if (!state.Run.ReadmePath.empty()) files.DeleteFile(state.Run.ReadmePath);
}

}  // namespace vk::install
