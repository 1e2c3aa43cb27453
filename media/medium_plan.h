#pragma once
// What a template asks of a medium, resolved against the product folder:
// every component's files with their folders, the pictures, the ReadMe and
// the registry file, before a byte is written.
//
// A template is a setup.inf without the keys that describe where data lies
// (sN, pN, zN, OptN_space, OptN_cs, [compression] mode and size: the
// builder computes them), plus keys that only the builder reads and that
// setup.inf never gets:
//
//   [Option_K] folderN=PATH   component K takes every file and folder below
//                             the product folder PATH ("." the whole
//                             product), installed at the same paths; the
//                             builder lists them as fN/dN after the files
//                             the template lists itself, and adds the
//                             folders to [directories] as dK_M
//   [prggrp] fN=PATH          a program-group item or a file type may name
//   [extensions] fN=PATH      its file by its path below the target folder
//                             instead of its number in the component
//   [medium] registry=FILE    the .reg file that becomes zsys.re_
//
// Pictures, the ReadMe and the registry file are named relative to the
// template's folder; the medium holds each under its own name beside
// setup.inf.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_entry.h"
#include "media/product_folder.h"

namespace vk::platform {
class TIniFile;
}

namespace vk::media {

// The template-only section, left out of the written setup.inf.
inline constexpr std::string_view kTemplateSection = "medium";
// Keys of [Option_K] that name whole folders: folder1, folder2, ...
inline constexpr std::string_view kFolderKey = "folder";

struct PlannedFile {
  std::string fileName;          // fN
  std::int32_t folderIndex = 0;  // dN
  // Its path below the target folder, beginning with "\".
  std::string targetPath;
  ProductFile source;
};

struct PlannedComponent {
  std::vector<PlannedFile> files;
  std::int64_t InstalledBytes() const;
};

struct KeyValue {
  std::string section;
  std::string key;
  std::string value;
};

// A file that goes beside setup.inf.
struct CarriedFile {
  std::string section;  // the key that names it
  std::string key;
  std::filesystem::path source;
  // Its name on the medium; a compressed picture's is its archive's.
  std::string name;
  // Compressed pictures: the entry that setup expands from the archive.
  std::string entryName;
};

struct MediumPlan {
  std::array<PlannedComponent, core::kOptionCount> components;
  // [directories] keys to add (dK_M of folders that components take
  // whole) and to replace (total, where the folders go beyond it).
  std::vector<KeyValue> addedFolders;
  std::optional<std::int32_t> directoriesTotal;
  // Values the template gives in a form setup cannot read ([prggrp] fN as
  // a path) and what they become.
  std::vector<KeyValue> replacedValues;
  std::vector<CarriedFile> pictures;
  std::optional<CarriedFile> readme;
  std::optional<CarriedFile> registry;
};

enum class PictureForm { kAsIs, kArchive };

// Raises EMediumError, naming the key, at the first thing the template asks
// that cannot be.
MediumPlan PlanMedium(const platform::TIniFile& description,
                      const std::filesystem::path& templateFolder, const ProductFolder& product,
                      PictureForm pictures);

}  // namespace vk::media
