#pragma once
// The run's temporary files, which the completion dialog's OK and an abort
// delete: the description copy setup.tmp, the scratch file compress.tmp,
// the compressed pictures' C:\temp\vmk.bmp and the ReadMe copy. Deletions
// ignore failures.

namespace vk::platform {
class FileSystem;
}

namespace vk::core {
struct SetupState;
}

namespace vk::install {

void DeleteTemporaryFiles(platform::FileSystem& files, const core::SetupState& state);

}  // namespace vk::install
