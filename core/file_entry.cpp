/*
 * Reads a component's file list and the dK_N folder keys from setup.inf through the ini reader,
 * and builds the section and key names they use. ReadFileList asks ReadFileEntry for files 1, 2, 3
 * and so on until one has no fN. Every key of one file carries the same number N.
 */
#include "core/file_entry.h"

#include "core/numbered_key.h"
#include "platform/base/windows_path.h"
#include "platform/files/ini_file.h"

namespace vk::core {

std::int32_t FileEntry::FirstVolumeNumber() const {
  // An sN that is not a number reads as 0, the default passed here.
  return platform::ParseIniInteger(FirstVolume, 0);
}

std::string OptionSection(int component) { return "Option_" + std::to_string(component); }

std::string ComponentFolderKey(int component, int number) {
  return "d" + std::to_string(component) + "_" + std::to_string(number);
}

std::optional<ComponentFolderNumber> ParseComponentFolderKey(std::string_view key) {
  const std::size_t underscore = key.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  // The second part keeps its underscore: "d3_12" splits into "d3" (component 3) and "_12" (number
  // 12).
  const std::int32_t component = NumberAfter(key.substr(0, underscore), "d");
  const std::int32_t number = NumberAfter(key.substr(underscore), "_");
  // Components outside 1 to kOptionCount and folder numbers below 1 are rejected.
  if (component < 1 || component > kOptionCount || number < 1) return std::nullopt;
  return ComponentFolderNumber{static_cast<int>(component), number};
}

std::optional<FileEntry> ReadFileEntry(const platform::TIniFile& description, int component,
                                       int number) {
  const std::string section = OptionSection(component);
  const std::string n = std::to_string(number);
  FileEntry entry;
  entry.FileName = description.ReadString(section, "f" + n, kEndOfFileList);
  // A missing fN reads as the end marker. An fN whose text is the marker itself also ends the
  // list.
  if (entry.FileName == kEndOfFileList) return std::nullopt;
  entry.FolderIndex = description.ReadInteger(section, "d" + n, 0);
  entry.FirstVolume = description.ReadString(section, "s" + n, "01");
  entry.Offset = description.ReadInteger(section, "p" + n, 0);
  entry.StoredSize = description.ReadInteger(section, "z" + n, 1);
  return entry;
}

std::vector<FileEntry> ReadFileList(const platform::TIniFile& description, int component) {
  std::vector<FileEntry> files;
  // The next number is always the count so far plus one, so a gap in the numbering ends the list
  // at the gap.
  while (auto entry = ReadFileEntry(description, component, static_cast<int>(files.size()) + 1)) {
    files.push_back(std::move(*entry));
  }
  return files;
}

std::string EntryNameOf(std::string_view targetPath) {
  return std::string(platform::FileNamePart(targetPath, platform::PathSeparators::kBackslashColon));
}

}  // namespace vk::core
