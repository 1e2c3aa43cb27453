#pragma once
// The medium as the unattended installation sees it: a scratch folder of
// links to the files of the medium's first disk, which the run takes as
// the medium's drive. When a disk prompt comes, the volumes of the folder
// answered for that disk are linked in, as a user puts the next disk into
// the drive; the medium itself is never written. The folder goes when the
// view does.

#include <filesystem>

#include "unattended/scratch_folder.h"

namespace vk::unattended {

class MediumView {
 public:
  // firstDisk is the host folder that holds setup.inf. Raises
  // std::filesystem::filesystem_error when the scratch folder cannot be made.
  explicit MediumView(const std::filesystem::path& firstDisk);

  // The folder the run takes as the medium.
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  // Links the data volumes of disk (a host folder) beside the others; a
  // volume of the same name already there stays.
  void AddVolumesOf(const std::filesystem::path& disk);

 private:
  ScratchFolder folder_;
};

}  // namespace vk::unattended
