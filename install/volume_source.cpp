#include "install/volume_source.h"

#include <algorithm>
#include <limits>

#include "compress/archive_exceptions.h"
#include "core/data_volume.h"
#include "install/run_dialog.h"

namespace vk::install {

std::string DiskPromptText(const std::string& l20, std::int64_t number) {
  return l20 + "\"" + std::to_string(number) + "\".";
}

VolumeSource::VolumeSource(platform::FileSystem& files, std::string sourceFolder,
                           const core::FileEntry& entry, std::string diskPrompt, RunDialog& dialog)
    : files_(files),
      sourceFolder_(std::move(sourceFolder)),
      entry_(entry),
      diskPrompt_(std::move(diskPrompt)),
      dialog_(dialog),
      wanted_(entry.StoredSize) {}

VolumeSource::~VolumeSource() = default;

bool VolumeSource::Open() {
  return OpenVolume(core::FirstVolumeName(entry_.FirstVolume), entry_.FirstVolumeNumber(),
                    entry_.Offset);
}

bool VolumeSource::OpenVolume(const std::string& name, std::int64_t number, std::int64_t offset) {
  volume_.reset();
  const std::string path = sourceFolder_ + name;
  // Only the volume's file is looked for; label and drive are not examined.
  while (!files_.FileExists(path)) {
    const auto answer = dialog_.Ask(DiskPromptText(diskPrompt_, number),
                                    toolkit::MessageButtons::kOkCancel,
                                    toolkit::MessageIcon::kExclamation);
    if (answer != toolkit::ModalResult::kOk) {
      dialog_.ShowAbortDialog();
      return false;
    }
  }
  volume_ = files_.OpenFile(path, platform::FileAccess::kRead, platform::FileCreation::kOpenExisting);
  if (!volume_) throw compress::EInOutError(files_.GetLastError());
  std::int64_t position = 0;
  if (!volume_->Seek(offset, platform::SeekOrigin::kBeginning, position))
    throw compress::EInOutError(files_.GetLastError());
  return true;
}

bool VolumeSource::Read(char* buffer, std::int32_t count, std::int32_t& got) {
  std::size_t done = 0;
  if (!volume_->Read(buffer, static_cast<std::size_t>(count), done))
    throw compress::EInOutError(files_.GetLastError());
  got = static_cast<std::int32_t>(done);
  wanted_ -= got;
  if (got == count || wanted_ <= 0) return true;
  // The volume has ended before the file's data: it goes on at the start
  // of the following volume, numbered from the first one's sN.
  ++changes_;
  const std::int64_t number = std::min<std::int64_t>(entry_.FirstVolumeNumber() + changes_,
                                                     std::numeric_limits<std::int32_t>::max());
  return OpenVolume(core::DataVolumeName(static_cast<std::int32_t>(number)), number, 0);
}

}  // namespace vk::install
