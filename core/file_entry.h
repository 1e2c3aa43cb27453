#pragma once
// How setup.inf says where a component's files lie on the medium: the keys
// fN, dN, sN, pN and zN of [Option_K], and the folders dK_N of
// [directories]. The installation run, the media builder and the media
// checker read them through these functions, so that all three agree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/install_option.h"

namespace vk::platform {
class TIniFile;
}

namespace vk::core {

// The value of fN that ends a component's file list when read as default.
inline constexpr std::string_view kEndOfFileList = "[leer]";

// One file of a component, as [Option_K] describes it.
struct FileEntry {
  std::string FileName;            // fN: a name, possibly with folder parts
  std::int32_t FolderIndex = 0;    // dN: 0 the target folder, M the folder dK_M
  std::string FirstVolume = "01";  // sN: the text that names its first volume
  std::int32_t Offset = 0;         // pN: where its data starts in that volume
  std::int32_t StoredSize = 1;     // zN: bytes of its data (its archive's, compressed)

  // sN read as a number (0 when it is none): the disk number of prompts,
  // and the number that the following volumes count from.
  std::int32_t FirstVolumeNumber() const;
};

// "Option_K", the section of component K (1 to kOptionCount).
std::string OptionSection(int component);
// "dK_N" of [directories], folder N of component K.
std::string ComponentFolderKey(int component, int number);
// Component K (1 to kOptionCount) and N (from 1) of a key "dK_N", letter
// case ignored; no value for any other key.
struct ComponentFolderNumber {
  int component = 0;
  std::int32_t number = 0;
};
std::optional<ComponentFolderNumber> ParseComponentFolderKey(std::string_view key);

// File N (from 1) of component K, with the defaults of missing keys; no
// value when fN is missing, which ends the list.
std::optional<FileEntry> ReadFileEntry(const platform::TIniFile& description, int component,
                                       int number);
// Every file of component K, in list order.
std::vector<FileEntry> ReadFileList(const platform::TIniFile& description, int component);

// The name under which a file's archive holds it: the last component of
// its target path, the text after the last "\" or ":".
std::string EntryNameOf(std::string_view targetPath);

}  // namespace vk::core
