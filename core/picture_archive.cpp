/*
 * Swaps the last character of a name: "_" gives a picture's archive, and "p" gives the archive's
 * entry. Empty names come back unchanged.
 */
#include "core/picture_archive.h"

#include "core/file_entry.h"

namespace vk::core {

std::string PictureArchiveName(std::string_view pictureName) {
  std::string name(pictureName);
  if (!name.empty()) name.back() = '_';
  return name;
}

std::string PictureEntryName(std::string_view archivePath) {
  std::string name = EntryNameOf(archivePath);
  if (!name.empty()) name.back() = 'p';
  return name;
}

}  // namespace vk::core
