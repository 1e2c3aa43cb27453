/*
 * Feeds one file's stored data to the copy loop from the data volumes. Open positions the first
 * volume at the entry's offset, and Read hands out blocks from a buffered chunk. When a volume
 * runs dry while wanted_ is still above zero, Read opens the next volume by number. OpenVolume
 * serves both paths and resets the chunk, so bytes of one volume are never handed out as part of
 * another. Each missing volume is asked for through the run dialog until its file exists or the
 * user answers anything but OK.
 */
#include "install/volume_source.h"

#include <algorithm>
#include <limits>

#include "compress/archive_exceptions.h"
#include "core/data_volume.h"
#include "install/run_dialog.h"

namespace vk::install {
namespace {

// Each refill reads this many bytes from the volume, whatever block size the caller asks for.
constexpr std::size_t kChunkSize = 64 * 1024;

}  // namespace

std::string DiskPromptText(const std::string& l20, std::int64_t number) {
  // Nothing is placed between l20 and the opening quote, so any space before the number must end
  // l20 itself.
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
  chunk_.clear();
  chunkStart_ = 0;
  volumeEnded_ = false;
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

void VolumeSource::Fill(std::int32_t count) {
  const std::size_t wanted = static_cast<std::size_t>(count);
  // The loop stops short of count only when a read returns zero bytes, which marks the volume's
  // end; a short but nonzero read goes round again.
  while (!volumeEnded_ && chunk_.size() - chunkStart_ < wanted) {
    // Bytes already handed out are dropped before the chunk grows, so it holds only the unread
    // remainder plus the new read.
    chunk_.erase(chunk_.begin(), chunk_.begin() + static_cast<std::ptrdiff_t>(chunkStart_));
    chunkStart_ = 0;
    const std::size_t held = chunk_.size();
    chunk_.resize(held + kChunkSize);
    std::size_t done = 0;
    if (!volume_->Read(chunk_.data() + held, kChunkSize, done))
      throw compress::EInOutError(files_.GetLastError());
    chunk_.resize(held + done);
    volumeEnded_ = done == 0;
  }
}

bool VolumeSource::Read(char* buffer, std::int32_t count, std::int32_t& got) {
  Fill(count);
  got = static_cast<std::int32_t>(
      std::min<std::size_t>(static_cast<std::size_t>(count), chunk_.size() - chunkStart_));
  std::copy_n(chunk_.data() + chunkStart_, got, buffer);
  chunkStart_ += static_cast<std::size_t>(got);
  wanted_ -= got;
  // A full block, or all of the file's data handed out, ends the call without a volume change. A
  // short block while data is still wanted means this volume has ended.
  if (got == count || wanted_ <= 0) return true;
  // The volume has ended before the file's data: it goes on at the start
  // of the following volume, numbered from the first one's sN.
  ++changes_;
  // Volume numbers count on from the entry's first: with a first volume of 2 and one change so
  // far, the next is 3. The cap at the largest int32 keeps the cast below in range.
  const std::int64_t number = std::min<std::int64_t>(entry_.FirstVolumeNumber() + changes_,
                                                     std::numeric_limits<std::int32_t>::max());
  return OpenVolume(core::DataVolumeName(static_cast<std::int32_t>(number)), number, 0);
}

}  // namespace vk::install
