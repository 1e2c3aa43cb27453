#pragma once
// What the uninstall log holds beside its numbered sections, so that a run
// can be undone exactly, also after a kill: the section [undo] with a record
// of everything the run replaced or created that no numbered section lists,
// and the section [stamps] with the size and time of every installed file
// once it is complete. The installation run writes them, the uninstaller
// reads them; this is their one layout.
//
// [undo] total = n, and for each record i = 1..n the keys n<i>kind and, by
// kind:
//   file     n<i>path (absolute), n<i>backup (a name in <target>\setup\backup)
//   created  n<i>path (absolute; a file or a folder)
//   value    n<i>root (1 HKCR, 2 HKCU, 3 HKLM), n<i>key, n<i>name (hex),
//            n<i>old and n<i>new (a RecordedValue each; new may be missing)
//   key      n<i>root, n<i>key: a key that did not exist
//   tree     n<i>root, n<i>key, n<i>backup: a REGEDIT4 export of the key
//   group    n<i>group, n<i>items, n<i>item<m>: a program group that existed
// Every record is on disk before the change it describes, and a backup
// exists under its name only when it is whole.
//
// [stamps] f<i> = "<size>,<modified>" for [files] f<i>, the modification
// time in nanoseconds since 1970 as the file functions report it; an empty
// stamp counts as none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/registry/registry.h"

namespace vk::platform {
class TIniFile;
}

namespace vk::core {

inline constexpr std::string_view kUndoSection = "undo";
inline constexpr std::string_view kStampsSection = "stamps";
// The folder below the setup folder that holds the copies the run kept.
// Their names are "b<n>" (n: the number of the record that first needs the
// name), or "b<n>_<m>" where that is taken; each is written as "~" + its
// name and then renamed, so a copy that exists is whole.
inline constexpr std::string_view kBackupFolderName = "backup";

// Whether a name in the backup folder is one the run gives its copies, or
// the temporary name of one ("~" first).
bool IsBackupCopyName(std::string_view name);
// A registry value's old data that would make its record longer than this
// goes into a file in the backup folder instead.
inline constexpr std::size_t kLongestRecordedValue = 1000;

enum class UndoKind { kFile, kCreated, kValue, kKey, kTree, kGroup };

std::string_view UndoKindName(UndoKind kind);
std::optional<UndoKind> UndoKindFromName(std::string_view name);

// A registry value as a record holds it: missing ("-"), its type and bytes
// ("1:414200"), or its type and the name of a file in the backup folder
// that holds the bytes ("1:@b7").
struct RecordedValue {
  enum class State { kMissing, kData, kInFile };
  State state = State::kMissing;
  platform::RegistryValue value;  // kData: the type and bytes; kInFile: the type
  std::string file;               // kInFile

  bool operator==(const RecordedValue&) const = default;
};

std::string FormatRecordedValue(const RecordedValue& value);
std::optional<RecordedValue> ParseRecordedValue(std::string_view text);

// Upper-case hex, two digits a byte; and back (either case; no value for
// an odd length or a character that is no hex digit).
std::string HexBytes(std::string_view bytes);
std::optional<std::string> BytesFromHex(std::string_view hex);

// The root codes of [sysreg] k<n> and of the records.
std::optional<platform::HKEY> RootFromCode(std::int32_t code);
std::int32_t CodeOfRoot(platform::HKEY root);

struct UndoRecord {
  UndoKind kind = UndoKind::kCreated;
  std::string path;    // file, created
  std::string backup;  // file, tree
  platform::HKEY root = platform::HKEY_CLASSES_ROOT;  // value, key, tree
  std::string key;                                    // value, key, tree
  std::string valueName;                              // value
  RecordedValue oldValue;                             // value
  std::optional<RecordedValue> newValue;              // value
  std::string group;                                  // group
  std::vector<std::string> items;                     // group: its items' titles then
};

// Writes record number into [undo] and then raises [undo] total to number
// (so a record counts only once it is whole). Raises EIniFileError.
void WriteUndoRecord(platform::TIniFile& log, std::int32_t number, const UndoRecord& record);

struct UndoRecords {
  // In the order written; the numbers above [undo] total and gaps are not
  // there.
  std::vector<UndoRecord> records;
  // One line for each record that could not be read ("[undo] n3: ...").
  std::vector<std::string> malformed;
};

// Reads the records 1..[undo] total that exist; the time it takes grows with
// the keys in the section, never with the total.
UndoRecords ReadUndoRecords(const platform::TIniFile& log);

struct FileStampRecord {
  std::int64_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const FileStampRecord&) const = default;
};

std::string FormatFileStamp(const platform::FileStamp& stamp);
// No value for an empty or malformed stamp.
std::optional<FileStampRecord> ParseFileStamp(std::string_view text);

}  // namespace vk::core
