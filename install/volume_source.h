#pragma once
// VolumeSource: the stored data of one file as the data volumes hold it,
// read block by block. The data starts in the volume named by the file's
// sN at its offset and may run over any number of volume ends; whenever a
// volume ends before the data does, the source moves on to the next one,
// and it asks for every volume that is not in place (the disk prompt). The
// copy loop sees none of it.
//
// It reads a volume in large chunks and hands the data out in the blocks
// asked for: a block is short only where a direct read of the volume would
// be (at its end), so every block, gauge value and prompt is what reading
// block by block gives, with a fraction of the calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/file_entry.h"
#include "platform/files/file_system.h"

namespace vk::install {

class RunDialog;

class VolumeSource {
 public:
  // sourceFolder ends with a backslash; diskPrompt is text l20.
  VolumeSource(platform::FileSystem& files, std::string sourceFolder, const core::FileEntry& entry,
               std::string diskPrompt, RunDialog& dialog);
  ~VolumeSource();

  // Waits for the first volume and opens it at the file's offset. False
  // when the user cancelled a disk prompt: the abort dialog has been shown
  // and the pass is to end. Raises compress::EInOutError when the volume
  // cannot be opened or positioned.
  bool Open();
  // Reads up to count bytes; got is how many. When the volume ends first
  // and the file wants more, the next volume is opened (asked for as
  // needed) for the next read. False when a disk prompt was cancelled, as
  // for Open. Raises compress::EInOutError on a failed read or open.
  bool Read(char* buffer, std::int32_t count, std::int32_t& got);

 private:
  bool OpenVolume(const std::string& name, std::int64_t number, std::int64_t offset);

  platform::FileSystem& files_;
  std::string sourceFolder_;
  core::FileEntry entry_;
  std::string diskPrompt_;
  RunDialog& dialog_;
  // Fills the chunk until it holds count bytes or the volume has ended.
  void Fill(std::int32_t count);

  std::unique_ptr<platform::File> volume_;
  std::vector<char> chunk_;       // read from the volume, not yet handed out
  std::size_t chunkStart_ = 0;    // the first byte not handed out
  bool volumeEnded_ = false;
  std::int64_t wanted_ = 0;   // bytes of the file's data not yet handed out
  std::int64_t changes_ = 0;  // volume changes made for this file
};

// The disk prompt's text: l20, the volume's number in double quotes and a
// full stop.
std::string DiskPromptText(const std::string& l20, std::int64_t number);

}  // namespace vk::install
