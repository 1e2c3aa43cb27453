#pragma once
// Compressed pictures: an archive named like the picture with its last
// character replaced by "_" holds the picture as its one entry; setup finds
// the entry by putting "p" back (back.bm_ holds back.bmp). Only names that
// end in "p" survive that, and setup loads the result as a bitmap, so a
// compressed picture is always a .bmp.

#include <string>
#include <string_view>

namespace vk::core {

// back.bmp gives back.bm_.
std::string PictureArchiveName(std::string_view pictureName);
// The entry setup expands from a picture's archive: the file-name part of
// its path with the last character replaced by "p" (pics\back.bm_ gives
// back.bmp).
std::string PictureEntryName(std::string_view archivePath);

}  // namespace vk::core
