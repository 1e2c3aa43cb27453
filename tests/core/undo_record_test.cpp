// The [undo] records as the run writes them and the uninstaller reads them.

#include <gtest/gtest.h>

#include "core/undo_record.h"
#include "platform/files/host_path_files.h"
#include "platform/files/ini_file.h"
#include "tests/support/temporary_folder.h"

namespace vk::core {
namespace {

using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

// Every kind, written and read back: what the writer puts is what the
// reader gets, in order, and a record counts only once it is whole.
TEST(UndoRecordTest, EveryKindReadsBackAsWritten) {
  testing::TemporaryFolder folder;
  platform::HostPathFiles host;
  platform::TIniFile log(host.Files(), folder / "uninst.log");
  RecordedValue oldValue{.state = RecordedValue::State::kData,
                         .value = {platform::REG_SZ, std::string("a=b;[c]\0", 8)}};
  RecordedValue inFile{.state = RecordedValue::State::kInFile, .value = {platform::REG_BINARY, {}},
                       .file = "b4"};
  RecordedValue missing;
  std::vector<UndoRecord> written(6);
  written[0] = {.kind = UndoKind::kFile, .path = "C:\\App\\bin\\x.exe", .backup = "b1"};
  written[1] = {.kind = UndoKind::kCreated, .path = "C:\\App"};
  written[2] = {.kind = UndoKind::kValue, .root = HKEY_CURRENT_USER, .key = "Software\\A b",
                .valueName = "N\xE4me=1", .oldValue = oldValue, .newValue = missing};
  written[3] = {.kind = UndoKind::kValue, .root = HKEY_LOCAL_MACHINE, .key = "Software\\C",
                .oldValue = inFile};
  written[4] = {.kind = UndoKind::kTree, .backup = "b5", .root = HKEY_CURRENT_USER, .key = "Software\\T"};
  written[5].kind = UndoKind::kGroup;
  written[5].group = "Tools, old";
  written[5].items = {"One", "Two (2)"};
  for (std::size_t at = 0; at < written.size(); ++at)
    WriteUndoRecord(log, static_cast<std::int32_t>(at + 1), written[at]);
  // A seventh begun but not counted.
  log.WriteString("undo", "n7kind", "created");

  const UndoRecords read = ReadUndoRecords(platform::TIniFile(host.Files(), folder / "uninst.log"));

  EXPECT_TRUE(read.malformed.empty());
  ASSERT_EQ(read.records.size(), written.size());
  for (std::size_t at = 0; at < written.size(); ++at) {
    const UndoRecord& a = written[at];
    const UndoRecord& b = read.records[at];
    EXPECT_EQ(b.kind, a.kind) << at;
    EXPECT_EQ(b.path, a.path) << at;
    EXPECT_EQ(b.backup, a.backup) << at;
    EXPECT_EQ(b.key, a.key) << at;
    EXPECT_EQ(b.valueName, a.valueName) << at;
    EXPECT_TRUE(b.oldValue == a.oldValue) << at;
    EXPECT_EQ(b.newValue.has_value(), a.newValue.has_value()) << at;
    EXPECT_EQ(b.group, a.group) << at;
    EXPECT_EQ(b.items, a.items) << at;
    if (a.kind == UndoKind::kValue || a.kind == UndoKind::kTree) {
      EXPECT_EQ(b.root, a.root) << at;
    }
  }
}

// The uninstaller deletes copies that no record names by these names only.
TEST(UndoRecordTest, KnowsTheRunsCopiesByName) {
  for (const char* name : {"b1", "b27", "b3_2", "~b1", "~b3_12"}) EXPECT_TRUE(IsBackupCopyName(name)) << name;
  for (const char* name : {"b", "~b", "b_1", "b1_", "bx", "B1", "b1.txt", "c1", "~~b1", "notes.txt", ""})
    EXPECT_FALSE(IsBackupCopyName(name)) << name;
}

}  // namespace
}  // namespace vk::core
