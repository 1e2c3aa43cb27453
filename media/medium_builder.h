#pragma once
// Builds an installation medium from a product folder and a template: the
// data volumes, in compressed mode an archive per file, the pictures, the
// ReadMe, the registry file, the uninstaller, setup itself, and setup.inf
// with everything filled in that a person should never compute by hand.
//
// The medium is made in a temporary folder beside its place and renamed
// there when complete, so an interrupted build never leaves a medium that
// looks complete. It is checked (without expanding the files' archives)
// before the rename.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "compress/method_kind.h"
#include "media/disk_layout.h"
#include "media/problem.h"

namespace vk::media {

// A 1.44 MB floppy disk.
inline constexpr std::int64_t kFloppyVolumeSize = 1457664;

struct BuildRequest {
  std::filesystem::path product;       // the product as installed
  std::filesystem::path templateFile;  // the distributor's setup.inf
  std::filesystem::path medium;        // the folder to make
  std::filesystem::path setupProgram;
  std::filesystem::path uninstaller;
  // Bytes per data volume; 0 for one volume.
  std::int64_t volumeSize = 0;
  // Stored when empty; else every file, picture and the uninstaller go
  // into archives made with this method (mkRLE or mkLZH).
  std::optional<compress::MethodKind> compression;
  DiskLayout layout = DiskLayout::kOneFolder;
  // Replace an existing medium (a folder holding setup.inf, or an empty
  // one); without it an existing folder is refused.
  bool replace = false;
};

struct BuildEvents {
  // Questionable things in the template or the medium.
  std::function<void(const Problem&)> onWarning;
  // Bytes of product files done, of all.
  std::function<void(std::int64_t done, std::int64_t total)> onProgress;
  // A product file is about to be read.
  std::function<void(const std::filesystem::path&)> onReadFile;
};

struct BuildSummary {
  std::int32_t files = 0;
  std::int32_t volumes = 0;
  std::int64_t dataBytes = 0;  // in the volumes
};

// Raises EMediumError, one line naming what and where, for anything that
// keeps the medium from being built right; nothing is left at the
// medium's place then.
BuildSummary BuildMedium(const BuildRequest& request, const BuildEvents& events = {});

}  // namespace vk::media
