// Damaged and hostile logs: each case edits the log of an installed
// product; the uninstaller must refuse what it cannot prove to belong to
// the installation, say so, finish the rest, and change nothing outside it.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "core/undo_record.h"
#include "platform/files/ini_file.h"
#include "tests/support/product_machine.h"

namespace vk::testing {
namespace {

using core::UndoKind;
using core::UndoRecord;

// What lies around the installation and must never change.
void FurnishSurroundings(ProductMachine& machine) {
  // Files in a sibling folder, in the Windows and temp folders and at the drive root, plus two
  // registry values, give the damaged logs something to reach for outside the installation.
  machine.WriteMachineFile("C:\\Other\\precious.txt", "precious");
  machine.WriteMachineFile("C:\\Applications\\Sibling\\file.txt", "a sibling's file");
  machine.WriteMachineFile("C:\\WINDOWS\\win.ini", "[windows]\r\n");
  machine.WriteMachineFile("C:\\temp\\keep.txt", "kept");
  machine.WriteMachineFile("C:\\root.txt", "at the root");
  machine.SetString(platform::HKEY_CURRENT_USER, "Software\\Precious", "Value", "precious");
  machine.SetString(platform::HKEY_CLASSES_ROOT, ".txt", "", "txtfile");
}


// Numbers the new record one past [undo] total, which counts as 0 when the key is missing.
void AddRecord(platform::TIniFile& log, const UndoRecord& record) {
  core::WriteUndoRecord(log, log.ReadInteger("undo", "total", 0) + 1, record);
}

// Exit code 0 means nothing was refused, 1 that some entries were refused and the rest was done,
// and 2 that the log was refused as a whole.
struct HostileCase {
  const char* name;
  // What is wrong with the log.
  std::function<void(platform::TIniFile& log, ProductMachine& machine)> damage;
  int exitCode;
  // A line of the report that must be there; empty for none.
  const char* expected;
};

// Test names show the case's name, not its bytes.
void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

// Each damage edits the installed log through the open TIniFile; raising a section's total makes
// the uninstaller read the added entry.
const HostileCase kCases[] = {
    {"FileWithDotDot",
     [](auto& log, auto&) { log.WriteString("files", "f4", "\\..\\Sibling\\file.txt"), log.WriteInteger("files", "total", 4); },
     1, "refused: [files] f4 \"\\..\\Sibling\\file.txt\": \"..\" in the path"},
    {"FileWithDrive",
     [](auto& log, auto&) { log.WriteString("files", "f4", "C:\\Other\\precious.txt"), log.WriteInteger("files", "total", 4); },
     1, "refused: [files] f4 \"C:\\Other\\precious.txt\": names a drive"},
    {"FileOnTheMedium",
     [](auto& log, auto&) { log.WriteString("files", "f4", "D:\\setup.inf"), log.WriteInteger("files", "total", 4); },
     1, "refused: [files] f4 \"D:\\setup.inf\": names a drive"},
    {"FileBesideTheTarget",
     [](auto& log, auto&) { log.WriteString("files", "f4", "..\\Sibling\\file.txt"), log.WriteInteger("files", "total", 4); },
     1, "lies outside the installation folder C:\\Applications\\Viewer"},
    {"FolderAbove",
     [](auto& log, auto&) { log.WriteString("directories", "d3", "\\..\\"), log.WriteInteger("directories", "total", 3); },
     1, "refused: [directories] d3 \"\\..\\\": \"..\" in the path"},
    {"FileIsTheLog",
     [](auto& log, auto&) { log.WriteString("files", "f4", "\\setup\\uninst.log"), log.WriteInteger("files", "total", 4); },
     1, "names the log or the installer's copies"},
    {"DirectoryIsADriveRoot", [](auto& log, auto&) { log.WriteString("uninstall", "directory", "C:\\"); }, 2,
     "the installation folder C:\\ is refused: a drive root"},
    {"DirectoryIsTheWindowsFolder",
     [](auto& log, auto&) { log.WriteString("uninstall", "directory", "c:\\windows\\"); }, 2,
     "is refused: it is the folder C:\\WINDOWS"},
    {"DirectoryIsAboveTheTempFolder",
     [](auto& log, auto&) { log.WriteString("uninstall", "directory", "C:/"); }, 2, "a drive root"},
    {"DirectoryIsTheTempFolder",
     [](auto& log, auto&) { log.WriteString("uninstall", "directory", "C:\\TEMP"); }, 2,
     "is refused: it is the folder C:\\temp"},
    {"DirectoryElsewhere", [](auto& log, auto&) { log.WriteString("uninstall", "directory", "C:\\Other"); },
     2, "does not lie in the setup folder of the folder it records (C:\\Other)"},
    {"DirectoryWithDotDot",
     [](auto& log, auto&) { log.WriteString("uninstall", "directory", "C:\\Applications\\Viewer\\..\\.."); },
     2, "\"..\" in the path"},
    {"HugeTotals",
     [](auto& log, auto&) {
       // Totals far beyond the real entries are expected to produce exit 0 and no refusal line.
       for (const char* section : {"files", "directories", "extensions", "undo", "sysreg"})
         log.WriteInteger(section, "total", 2147483647);
     },
     0, ""},
    {"EmptyEntry", [](auto& log, auto&) { log.WriteString("files", "f2", ""); }, 1,
     "refused: [files] f2 \"\": lies outside"},
    {"EntriesMissingBelowTheTotal", [](auto& log, auto&) { log.WriteInteger("files", "total", 9); }, 0, ""},
    {"AnotherVersion", [](auto& log, auto&) { log.WriteString("uninstall", "version", "3"); }, 2,
     "written by another version of the installer (version 3)"},
    {"BinaryGarbage",
     [](auto&, ProductMachine& machine) {
       // 4096 generated bytes are written straight over the log through the machine, bypassing the
       // ini writer.
       std::string garbage;
       for (int byte = 0; byte < 4096; ++byte) garbage += static_cast<char>((byte * 7919) & 0xFF);
       machine.WriteMachineFile(kLog, garbage);
     },
     2, "is not an uninstall log of velmor-kit"},
    {"CreatedOutside",
     [](auto& log, auto&) { AddRecord(log, {.kind = UndoKind::kCreated, .path = "C:\\Other\\precious.txt"}); },
     1, "refused: [undo] created \"C:\\Other\\precious.txt\": outside the installation"},
    {"CreatedTheRoot", [](auto& log, auto&) { AddRecord(log, {.kind = UndoKind::kCreated, .path = "C:\\"}); },
     1, "refused: [undo] created \"C:\\\": outside the installation"},
    {"CreatedAFolderAboveTheTarget",
     [](auto& log, auto&) { AddRecord(log, {.kind = UndoKind::kCreated, .path = "C:\\Applications"}); }, 0,
     ""},
    {"ReplacedOutside",
     [](auto& log, ProductMachine& machine) {
       // The backup file exists, so only the record's path outside the installation can cause the
       // refusal.
       machine.WriteMachineFile("C:\\Applications\\Viewer\\setup\\backup\\b9", "overwrite");
       AddRecord(log, {.kind = UndoKind::kFile, .path = "C:\\Other\\precious.txt", .backup = "b9"});
     },
     1, "refused: [undo] file \"C:\\Other\\precious.txt\": outside the installation"},
    {"BackupNameLeavesTheBackupFolder",
     [](auto& log, auto&) {
       // The backup name climbs out of the backup folder toward a file outside the installation,
       // while the path itself lies inside the target.
       AddRecord(log, {.kind = UndoKind::kFile,
                       .path = "C:\\Applications\\Viewer\\notes.txt",
                       .backup = "..\\..\\..\\..\\Other\\precious.txt"});
     },
     1, "is not a file name"},
    {"TreeCopyNamesOtherKeys",
     [](auto& log, ProductMachine& machine) {
       // The copy's REGEDIT4 text names HKEY_CURRENT_USER\Software\Precious while the record
       // claims Software\Sample\Gone, so restoring it would overwrite another key.
       machine.WriteMachineFile("C:\\Applications\\Viewer\\setup\\backup\\t1",
                                "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Precious]\r\n"
                                "\"Value\"=\"overwritten\"\r\n");
       AddRecord(log, {.kind = UndoKind::kTree,
                       .backup = "t1",
                       .root = platform::HKEY_CURRENT_USER,
                       .key = "Software\\Sample\\Gone"});
     },
     1, "HKEY_CURRENT_USER\\Software\\Sample\\Gone: its copy"},
    {"UnknownRecord",
     [](auto& log, auto&) {
       // Written as raw keys because a record of unknown kind cannot be built through UndoRecord;
       // a total of 99 makes n99 reached.
       log.WriteString("undo", "n99kind", "everything");
       log.WriteInteger("undo", "total", 99);
     },
     1, "refused: [undo] n99: unknown kind \"everything\""},
    {"ValueRecordWithoutItsData",
     [](auto& log, auto&) {
       // Only kind, root and key are given; the record has no name and no old value.
       log.WriteString("undo", "n98kind", "value");
       log.WriteString("undo", "n98root", "2");
       log.WriteString("undo", "n98key", "Software\\Precious");
       log.WriteInteger("undo", "total", 98);
     },
     1, "refused: [undo] n98: no root, key, name or old value"},
    {"FileTypeOfAnotherProgramWithoutRecords",
     [](auto& log, auto&) {
       // The undo records are dropped and .txt, which the surroundings registered as txtfile, is
       // listed as the product's own file type.
       log.WriteInteger("undo", "total", 0);
       log.WriteString("extensions", "e2", "txt");
       log.WriteInteger("extensions", "total", 2);
     },
     1, "left: file type .txt: now another program's, left as it is"},
    {"FileTypeThatIsAKeyPath",
     [](auto& log, auto&) {
       // A file type that climbs through registry keys toward Software.
       log.WriteString("extensions", "e2", "txt\\..\\..\\Software");
       log.WriteInteger("extensions", "total", 2);
       log.WriteInteger("undo", "total", 0);
     },
     1, "refused: [extensions] \"txt\\..\\..\\Software\": not a file type"},
};

class HostileLogTest : public ::testing::TestWithParam<HostileCase> {};

// Snapshots are taken before the installation, after it and after the damage, so changes can be
// blamed on the installation, on the damage or on the uninstaller.
TEST_P(HostileLogTest, RefusesWhatItCannotProveAndChangesNothingOutside) {
  const HostileCase& hostile = GetParam();
  ProductMachine machine;
  FurnishSurroundings(machine);
  const MachineSnapshot pristine = machine.Snapshot();
  machine.InstallProduct();
  const MachineSnapshot before = machine.Snapshot();
  // What the installation made or changed; anything else must stay as it was.
  const std::set<std::string> installation = ChangedEntries(pristine, before);
  {
    // The block ends the log object's life before the damaged snapshot is taken.
    platform::TIniFile log(machine.Files(), kLog);
    hostile.damage(log, machine);
  }
  const MachineSnapshot damaged = machine.Snapshot();

  const SilentRun run = machine.UninstallSilently();

  // A case with an empty expected string checks only the exit code.
  EXPECT_EQ(run.exitCode, hostile.exitCode);
  if (*hostile.expected) {
    // Exactly one report line has to contain the expected text.
    EXPECT_EQ(LinesWith(run.messages, hostile.expected).size(), 1u)
        << "no line with: " << hostile.expected << "\nbut: " << ::testing::PrintToString(run.messages);
  }
  // Every entry that differs from the machine before installation must lie in the target folder or
  // be something the installation itself made or changed.
  for (const std::string& changed : ChangedEntries(pristine, machine.Snapshot())) {
    const bool inTarget = changed.starts_with("prefix/drive_c/Applications/Viewer/");
    EXPECT_TRUE(inTarget || installation.contains(changed)) << "changed outside: " << changed;
  }
  if (hostile.exitCode == 2) {
    // A log refused as a whole changes nothing at all.
    EXPECT_TRUE(SameMachine(damaged, machine.Snapshot()));
  }
  // The table of the closing note.
  std::printf("| %s | %s |\n", hostile.name,
              run.messages.empty() ? "(nothing refused)" : run.messages.front().c_str());
}

// Instances take the case names, and PrintTo keeps the lambdas' bytes out of failure messages.
INSTANTIATE_TEST_SUITE_P(Cases, HostileLogTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::testing
