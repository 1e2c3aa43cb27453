/*
 * Lays out the uninstall log's [undo] records and [stamps] values in both directions.
 * WriteUndoRecord writes a record's fields as keys n<i><field> and then sets total.
 * ReadUndoRecords groups every key of the section by its record number and hands each group to
 * ReadRecord, which checks the fields its kind requires. Registry values pass through
 * FormatRecordedValue and ParseRecordedValue with the hex helpers. Roots pass through a code
 * table, and kinds through one name table used both ways.
 */
#include "core/undo_record.h"

#include <array>
#include <charconv>
#include <map>

#include "core/numbered_key.h"
#include "platform/base/windows_case.h"
#include "platform/files/ini_file.h"

namespace vk::core {
namespace {

// Names are written in lower case. UndoKindFromName matches them ignoring case.
constexpr std::array<std::pair<UndoKind, std::string_view>, 6> kKindNames{{
    {UndoKind::kFile, "file"},
    {UndoKind::kCreated, "created"},
    {UndoKind::kValue, "value"},
    {UndoKind::kKey, "key"},
    {UndoKind::kTree, "tree"},
    {UndoKind::kGroup, "group"},
}};

// RecordKey(12, "kind") gives "n12kind".
std::string RecordKey(std::int32_t number, std::string_view field) {
  return "n" + std::to_string(number) + std::string(field);
}

std::optional<std::int64_t> ParseDecimal(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so "12x" and "" give no value. A value past int64
  // sets an error and also gives none.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The keys of one record, by field name in upper case ("KIND", "ITEM3").
using RecordFields = std::map<std::string, std::string>;

// "n12kind" is record 12, field "KIND"; 0 for a key of another form.
std::int32_t SplitRecordKey(std::string_view key, std::string& field) {
  // Only the digits right after "n" form the number. "nkind" gives 0 because "n" alone has no
  // digits. "n0kind" gives 0 through NumberAfter. "n12", with no field, gives 0.
  if (key.size() < 2 || (key[0] != 'n' && key[0] != 'N')) return 0;
  std::size_t digits = 1;
  while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') ++digits;
  const std::int32_t number = NumberAfter(key.substr(0, digits), "n");
  if (number <= 0 || digits == key.size()) return 0;
  // Upper-casing makes "n3Kind" and "n3kind" the same field. With try_emplace in the reader, the
  // first one read counts.
  field = platform::UpperCase1252(key.substr(digits));
  return number;
}

const std::string* Field(const RecordFields& fields, std::string_view name) {
  auto found = fields.find(std::string(name));
  return found == fields.end() ? nullptr : &found->second;
}

// Fills record from its fields; an empty result, or why not.
std::string ReadRecord(const RecordFields& fields, UndoRecord& record) {
  // Each kind requires its own fields and ignores extra ones. The need helper copies a field when
  // present and reports whether it was. needRoot accepts only the codes 1, 2 and 3.
  const std::string* kindName = Field(fields, "KIND");
  auto kind = kindName ? UndoKindFromName(*kindName) : std::nullopt;
  if (!kind) return kindName ? "unknown kind \"" + *kindName + "\"" : "no kind";
  record.kind = *kind;
  auto need = [&](std::string_view name, std::string& out) {
    const std::string* value = Field(fields, name);
    if (value) out = *value;
    return value != nullptr;
  };
  auto needRoot = [&]() {
    const std::string* code = Field(fields, "ROOT");
    auto number = code ? ParseDecimal(*code) : std::nullopt;
    auto root = number ? RootFromCode(static_cast<std::int32_t>(*number)) : std::nullopt;
    if (root) record.root = *root;
    return root.has_value();
  };
  switch (record.kind) {
    case UndoKind::kFile:
      if (!need("PATH", record.path) || !need("BACKUP", record.backup)) return "no path or backup";
      // Both fields must be present and non-empty.
      if (record.path.empty() || record.backup.empty()) return "an empty path or backup";
      break;
    case UndoKind::kCreated:
      if (!need("PATH", record.path) || record.path.empty()) return "no path";
      break;
    case UndoKind::kValue: {
      std::string name, old;
      if (!needRoot() || !need("KEY", record.key) || !need("NAME", name) || !need("OLD", old))
        return "no root, key, name or old value";
      auto nameBytes = BytesFromHex(name);
      auto oldValue = ParseRecordedValue(old);
      // The name must be even-length hex, and the old value must parse in any of its three forms.
      if (!nameBytes || !oldValue) return "a malformed name or old value";
      record.valueName = std::move(*nameBytes);
      record.oldValue = std::move(*oldValue);
      if (const std::string* newText = Field(fields, "NEW")) {
        record.newValue = ParseRecordedValue(*newText);
        // A new value is optional. If present, it must parse and may not be a file reference.
        if (!record.newValue || record.newValue->state == RecordedValue::State::kInFile)
          return "a malformed new value";
      }
      break;
    }
    case UndoKind::kKey:
      if (!needRoot() || !need("KEY", record.key) || record.key.empty()) return "no root or key";
      break;
    case UndoKind::kTree:
      if (!needRoot() || !need("KEY", record.key) || !need("BACKUP", record.backup) ||
          record.key.empty() || record.backup.empty())
        return "no root, key or backup";
      break;
    case UndoKind::kGroup: {
      std::string count;
      if (!need("GROUP", record.group) || record.group.empty()) return "no group";
      // The count must be present and decimal. A negative count lets no item through.
      auto items = need("ITEMS", count) ? ParseDecimal(count) : std::nullopt;
      if (!items) return "no item count";
      // Only the items that are there count, whatever the count claims.
      for (const auto& [field, value] : fields) {
        // With ITEMS 2, the fields ITEM1 and ITEM2 are taken while ITEM0 and ITEM3 are dropped.
        // "ITEMS" gives 0 because "S" is no digit.
        const std::int32_t item = NumberAfter(field, "ITEM");
        if (item > 0 && item <= *items) record.items.push_back(value);
      }
      break;
    }
  }
  return {};
}

}  // namespace

// An optional "~", then "b" and digits, optionally followed by "_" and more digits. "b7" and
// "~b7_2" pass. "b", "b_3", "b7_" and "b7_2_3" fail because a digit run would be empty or hold
// "_".
bool IsBackupCopyName(std::string_view name) {
  if (name.starts_with('~')) name.remove_prefix(1);
  if (name.size() < 2 || name[0] != 'b') return false;
  auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view rest = name.substr(1);
  const std::size_t underscore = rest.find('_');
  if (underscore == std::string_view::npos) return digits(rest);
  return digits(rest.substr(0, underscore)) && digits(rest.substr(underscore + 1));
}

// A kind not in the table gives an empty name.
std::string_view UndoKindName(UndoKind kind) {
  for (const auto& [known, name] : kKindNames)
    if (known == kind) return name;
  return {};
}

std::optional<UndoKind> UndoKindFromName(std::string_view name) {
  for (const auto& [kind, known] : kKindNames)
    if (platform::EqualIgnoringCase(known, name)) return kind;
  return std::nullopt;
}

// The unsigned cast keeps bytes above 127 from indexing negatively. "A" (65) gives "41".
std::string HexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// An odd length is refused before any digit is read. "4a" gives one byte, 74, and "4g" gives none.
std::optional<std::string> BytesFromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    const int high = digit(hex[at]);
    const int low = digit(hex[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// Type 1 with the bytes "AB" gives "1:4142", and a file reference b7 gives "1:@b7". The return
// after the switch covers a state outside the enum.
std::string FormatRecordedValue(const RecordedValue& value) {
  switch (value.state) {
    case RecordedValue::State::kMissing: return "-";
    case RecordedValue::State::kData:
      return std::to_string(value.value.type) + ":" + HexBytes(value.value.data);
    case RecordedValue::State::kInFile:
      return std::to_string(value.value.type) + ":@" + value.file;
  }
  return "-";
}

// "-" returns the default value, which is kMissing. Otherwise the type before the first colon must
// fit in 32 unsigned bits. After the colon, "@" needs at least one following character to name a
// file. Any other rest must be hex, and an empty rest, as in "4:", gives kData with no bytes.
std::optional<RecordedValue> ParseRecordedValue(std::string_view text) {
  RecordedValue value;
  if (text == "-") return value;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto type = ParseDecimal(text.substr(0, colon));
  if (!type || *type < 0 || *type > 0xFFFFFFFFll) return std::nullopt;
  value.value.type = static_cast<std::uint32_t>(*type);
  std::string_view rest = text.substr(colon + 1);
  if (!rest.empty() && rest.front() == '@') {
    if (rest.size() == 1) return std::nullopt;
    value.state = RecordedValue::State::kInFile;
    value.file = std::string(rest.substr(1));
    return value;
  }
  auto bytes = BytesFromHex(rest);
  if (!bytes) return std::nullopt;
  value.state = RecordedValue::State::kData;
  value.value.data = std::move(*bytes);
  return value;
}

std::optional<platform::HKEY> RootFromCode(std::int32_t code) {
  switch (code) {
    case 1: return platform::HKEY_CLASSES_ROOT;
    case 2: return platform::HKEY_CURRENT_USER;
    case 3: return platform::HKEY_LOCAL_MACHINE;
    default: return std::nullopt;
  }
}

// Any other root is written as 0, which RootFromCode rejects, so such a record reads back as
// malformed.
std::int32_t CodeOfRoot(platform::HKEY root) {
  if (root == platform::HKEY_CLASSES_ROOT) return 1;
  if (root == platform::HKEY_CURRENT_USER) return 2;
  if (root == platform::HKEY_LOCAL_MACHINE) return 3;
  return 0;
}

// Every field is written before total, so a record cut short by a kill stays above total and is
// skipped on reading. Total is set to this number, not to a maximum, so records must be written in
// rising order.
void WriteUndoRecord(platform::TIniFile& log, std::int32_t number, const UndoRecord& record) {
  auto write = [&](std::string_view field, std::string_view value) {
    log.WriteString(kUndoSection, RecordKey(number, field), value);
  };
  write("kind", UndoKindName(record.kind));
  switch (record.kind) {
    case UndoKind::kFile:
      write("path", record.path);
      write("backup", record.backup);
      break;
    case UndoKind::kCreated: write("path", record.path); break;
    case UndoKind::kValue:
    case UndoKind::kKey:
    case UndoKind::kTree:
      write("root", std::to_string(CodeOfRoot(record.root)));
      write("key", record.key);
      if (record.kind == UndoKind::kTree) write("backup", record.backup);
      if (record.kind == UndoKind::kValue) {
        write("name", HexBytes(record.valueName));
        write("old", FormatRecordedValue(record.oldValue));
        if (record.newValue) write("new", FormatRecordedValue(*record.newValue));
      }
      break;
    case UndoKind::kGroup:
      write("group", record.group);
      // The items are numbered from 1, matching the 1..ITEMS range that ReadRecord accepts.
      write("items", std::to_string(record.items.size()));
      for (std::size_t item = 0; item < record.items.size(); ++item)
        write("item" + std::to_string(item + 1), record.items[item]);
      break;
  }
  log.WriteInteger(kUndoSection, "total", number);
}

// A missing section gives neither records nor problems. The std::map keeps the records in rising
// number. A number that has no keys produces nothing, so gaps cost nothing.
UndoRecords ReadUndoRecords(const platform::TIniFile& log) {
  UndoRecords result;
  if (!log.SectionExists(kUndoSection)) return result;
  const std::int32_t total = log.ReadInteger(kUndoSection, "total", 0);
  std::map<std::int32_t, RecordFields> byNumber;
  for (const std::string& key : log.ReadSection(kUndoSection)) {
    std::string field;
    const std::int32_t number = SplitRecordKey(key, field);
    // This skips keys not shaped like n<i><field> and records above total, including one whose
    // total was not yet written.
    if (number <= 0 || number > total) continue;
    // The first of repeated keys counts, as for every read of the file.
    byNumber[number].try_emplace(field, log.ReadString(kUndoSection, key, ""));
  }
  for (const auto& [number, fields] : byNumber) {
    UndoRecord record;
    // An empty problem means the record is whole. Otherwise the record is dropped and listed with
    // its number.
    std::string problem = ReadRecord(fields, record);
    if (problem.empty()) {
      result.records.push_back(std::move(record));
    } else {
      result.malformed.push_back("[undo] n" + std::to_string(number) + ": " + problem);
    }
  }
  return result;
}

// Size 1024 modified at 5 gives "1024,5".
std::string FormatFileStamp(const platform::FileStamp& stamp) {
  return std::to_string(stamp.size) + "," + std::to_string(stamp.modified);
}

// The split is at the first comma, so "1,2,3" fails because "2,3" is not decimal. A size below 0
// is refused, but a negative time is accepted.
std::optional<FileStampRecord> ParseFileStamp(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto size = ParseDecimal(text.substr(0, comma));
  auto modified = ParseDecimal(text.substr(comma + 1));
  if (!size || !modified || *size < 0) return std::nullopt;
  return FileStampRecord{.size = *size, .modified = *modified};
}

}  // namespace vk::core
