// Installing over an earlier installation: what the run replaces it keeps,
// so that a rollback puts the earlier installation back.

#include <gtest/gtest.h>

#include "core/undo_record.h"
#include "platform/files/ini_file.h"
#include "tests/install/installation_checks.h"
#include "tests/install/sample_product.h"
#include "tests/support/installation.h"

namespace vk::install::testing {
namespace {

using vk::testing::Installation;

constexpr const char* kLog = "C:\\Applications\\Viewer\\setup\\uninst.log";
constexpr const char* kBackup = "C:\\Applications\\Viewer\\setup\\backup\\";

void InstallSample(Installation& installation) {
  installation.HandOver();
  installation.User().Click("complete", "Btn_complete");
  ASSERT_EQ(installation.Run(), 0);
  ASSERT_TRUE(installation.User().Finished());
}

TEST(Reinstallation, KeepsWhatItReplacesAndStartsANewLog) {
  std::string earlierLog;
  Installation earlier;
  PutSampleProduct(earlier);
  earlier.BuildMedium();
  InstallSample(earlier);
  earlierLog = earlier.LogText();

  // The same machine's files, a second run of setup on them: the earlier
  // installation's files, log and uninstaller are there, with a change.
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  std::filesystem::copy(earlier.Test().DriveC(), installation.Test().DriveC(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  vk::testing::WriteFile(installation.HostPath("C:\\Applications\\Viewer\\notes.txt"), "mine");
  vk::testing::WriteFile(installation.HostPath("C:\\WINDOWS\\uninst-vk.exe"), "older uninstaller");
  // Another program owns the file type now.
  platform::Registry& registry = installation.Context().registry;
  ASSERT_EQ(registry.RegSetValueA(platform::HKEY_CLASSES_ROOT, ".smv", platform::REG_SZ, "other"),
            platform::ERROR_SUCCESS);
  InstallSample(installation);

  platform::TIniFile log(installation.Test().Files(), kLog);
  const core::UndoRecords undo = core::ReadUndoRecords(log);
  EXPECT_TRUE(undo.malformed.empty());
  std::map<std::string, std::string> kept;  // path -> backup
  std::vector<std::string> created;
  for (const core::UndoRecord& record : undo.records) {
    if (record.kind == core::UndoKind::kFile) kept[record.path] = record.backup;
    if (record.kind == core::UndoKind::kCreated) created.push_back(record.path);
  }
  // The earlier log: a copy, and a new log without its records.
  ASSERT_EQ(kept.count(kLog), 1u);
  EXPECT_EQ(installation.ReadFile(std::string(kBackup) + kept[kLog]), earlierLog);
  EXPECT_EQ(log.ReadInteger("files", "total", -1), 5);
  // Each product file it replaced, with what was there.
  const std::string notes = "C:\\Applications\\Viewer\\notes.txt";
  ASSERT_EQ(kept.count(notes), 1u);
  EXPECT_EQ(installation.ReadFile(std::string(kBackup) + kept[notes]), "mine");
  EXPECT_EQ(installation.ReadFile(notes), NotesBytes());
  EXPECT_EQ(kept.size(), 6u);  // the log and five product files
  // An uninstaller already there stays, whatever it is, and is not the
  // run's to remove.
  EXPECT_EQ(installation.ReadFile("C:\\WINDOWS\\uninst-vk.exe"), "older uninstaller");
  EXPECT_EQ(std::count(created.begin(), created.end(), "C:\\WINDOWS\\uninst-vk.exe"), 0);
  // Folders that were there are no created records.
  EXPECT_EQ(std::count(created.begin(), created.end(), "C:\\Applications\\Viewer\\setup"), 0);
  // The file type's value it took over has its old state recorded, and its
  // key is no new key.
  int typeValues = 0;
  for (const core::UndoRecord& record : undo.records) {
    EXPECT_FALSE(record.kind == core::UndoKind::kKey && record.key == ".smv");
    if (record.kind != core::UndoKind::kValue || record.key != ".smv") continue;
    ++typeValues;
    EXPECT_EQ(record.oldValue.state, core::RecordedValue::State::kData);
    EXPECT_EQ(record.oldValue.value.data, std::string("other", 6));
    ASSERT_TRUE(record.newValue.has_value());
    EXPECT_EQ(record.newValue->value.data, std::string("smvautofile", 12));
  }
  EXPECT_EQ(typeValues, 1);
}

}  // namespace
}  // namespace vk::install::testing
