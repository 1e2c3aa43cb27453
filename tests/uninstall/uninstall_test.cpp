// The uninstaller's engine on installations made by hand: what goes, what
// comes back, what stays because the user changed it, and a second run
// after a kill at every file call.

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/registry/sqlite_registry.h"
#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/product_machine.h"
#include "uninstall/installation_log.h"
#include "uninstall/uninstaller.h"

namespace vk::testing {
namespace {

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;

class UninstallTest : public ::testing::Test, public ProductMachine {};

// Into a folder that did not exist: everything the run made goes,
// C:\Applications included.
TEST_F(UninstallTest, LeavesTheMachineAsItWasBefore) {
  const MachineSnapshot before = Snapshot();
  InstallProduct();
  ASSERT_FALSE(SameMachine(before, Snapshot()));

  const SilentRun run = UninstallSilently();

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.messages.empty()) << run.messages.front();
  EXPECT_TRUE(SameMachine(before, Snapshot()));
}

// A program, a file type and a registry value that existed before were
// replaced by the installation; they come back as they were, time and all.
TEST_F(UninstallTest, PutsBackWhatTheInstallationReplaced) {
  WriteMachineFile("C:\\Applications\\Viewer\\bin\\viewer.exe", "an older viewer");
  Files().SetFileDosTime("C:\\Applications\\Viewer\\bin\\viewer.exe", (10 << 9) | (1 << 5) | 1, 0);
  SetString(HKEY_CLASSES_ROOT, ".smv", "", "oldsmvfile");
  SetString(HKEY_CLASSES_ROOT, ".smv", "Content Type", "text/x-smv");
  SetString(HKEY_CURRENT_USER, "Software\\Sample\\Viewer", "Path", "D:\\old");
  const MachineSnapshot before = Snapshot();
  InstallProduct();
  ASSERT_EQ(ReadMachineFile("C:\\Applications\\Viewer\\bin\\viewer.exe"), "MZ the viewer program\n");
  ASSERT_EQ(StringValue(HKEY_CLASSES_ROOT, ".smv"), "smvautofile");

  const SilentRun run = UninstallSilently();

  EXPECT_EQ(run.exitCode, 0) << run.messages.front();
  EXPECT_TRUE(SameMachine(before, Snapshot()));
}

TEST_F(UninstallTest, LeavesWhatTheUserChangedOrAddedAndNamesIt) {
  const MachineSnapshot before = Snapshot();
  InstallProduct();
  WriteMachineFile("C:\\Applications\\Viewer\\notes.txt", "my own notes\r\n");
  WriteMachineFile("C:\\Applications\\Viewer\\samples\\mine.smv", "mine");

  const SilentRun run = UninstallSilently();

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LinesWith(run.messages, "notes.txt: changed since the installation").size(), 1u);
  EXPECT_EQ(LinesWith(run.messages, "samples: holds what was added since the installation (mine.smv)").size(),
            1u);
  EXPECT_EQ(ReadMachineFile("C:\\Applications\\Viewer\\notes.txt"), "my own notes\r\n");
  EXPECT_EQ(ReadMachineFile("C:\\Applications\\Viewer\\samples\\mine.smv"), "mine");
  EXPECT_EQ(ReadMachineFile("C:\\Applications\\Viewer\\bin\\viewer.exe"), "(missing)");
  EXPECT_FALSE(Files().DirectoryExists("C:\\Applications\\Viewer\\samples\\more"));
  // Apart from those two files and the folders that hold them, all is as before.
  for (const std::string& difference : SnapshotDifferences(before, Snapshot())) {
    EXPECT_TRUE(difference.starts_with("new: prefix/drive_c/Applications")) << difference;
  }
}

// A replaced file the user changed stays, and so does the copy of the one
// it replaced: nothing is lost.
TEST_F(UninstallTest, KeepsTheCopyOfAReplacedFileTheUserChanged) {
  WriteMachineFile("C:\\Applications\\Viewer\\notes.txt", "the notes before");
  InstallProduct();
  WriteMachineFile("C:\\Applications\\Viewer\\notes.txt", "edited after the installation");

  const SilentRun run = UninstallSilently();

  EXPECT_EQ(run.exitCode, 1);
  ASSERT_EQ(LinesWith(run.messages, "the file it replaced is kept as").size(), 1u) << run.messages[0];
  EXPECT_EQ(ReadMachineFile("C:\\Applications\\Viewer\\notes.txt"), "edited after the installation");
  const std::string line = LinesWith(run.messages, "kept as ")[0];
  const std::string copy = line.substr(line.find("kept as ") + 8);
  EXPECT_EQ(ReadMachineFile(copy), "the notes before");
}

TEST_F(UninstallTest, LeavesAFileTypeThatAnotherProgramTookOver) {
  InstallProduct();
  SetString(HKEY_CLASSES_ROOT, ".smv", "", "othersmvfile");

  const SilentRun run = UninstallSilently();

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LinesWith(run.messages, "HKEY_CLASSES_ROOT\\.smv [(Default)]: changed since").size(), 1u);
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, ".smv"), "othersmvfile");
  // The class the installation made goes all the same.
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, "smvautofile"), "(none)");
}

// A group that was there keeps its own items; only the installation's go.
TEST_F(UninstallTest, TakesOnlyItsItemsFromAnEarlierGroup) {
  HandInstallation other(Context(), "C:\\Other");
  other.Begin();
  other.AddGroup("Sample Viewer", {{"\\other.exe", "Other program"}});
  const MachineSnapshot before = Snapshot();
  InstallProduct();
  ASSERT_EQ(Context().services.Progman().FindGroup("Sample Viewer")->items.size(), 2u);

  EXPECT_EQ(UninstallSilently().exitCode, 0);

  auto group = Context().services.Progman().FindGroup("Sample Viewer");
  ASSERT_TRUE(group);
  ASSERT_EQ(group->items.size(), 1u);
  EXPECT_EQ(group->items[0].title, "Other program");
  EXPECT_TRUE(SameMachine(before, Snapshot()));
}

TEST_F(UninstallTest, KeepsSystemKeysWhenTheLogSaysSo) {
  HandInstallation hand(Context(), kTarget);
  hand.Begin();
  hand.AddSystemValue(2, "Software\\Sample\\Settings", "Colour", "blue", false);
  hand.Complete();

  EXPECT_EQ(UninstallSilently().exitCode, 0);

  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, "Software\\Sample\\Settings", "Colour"), "blue");
}

// An earlier installation's log in the same place comes back, so that
// installation can still be removed.
TEST_F(UninstallTest, PutsBackAnEarlierLog) {
  InstallProduct();
  const std::string earlier = ReadMachineFile(kLog);
  const MachineSnapshot before = Snapshot();
  HandInstallation again(Context(), kTarget);
  again.Begin();
  again.AddFile("\\extra.txt", "only in the second installation");
  again.Complete();

  EXPECT_EQ(UninstallSilently().exitCode, 0);

  EXPECT_EQ(ReadMachineFile(kLog), earlier);
  EXPECT_TRUE(SameMachine(before, Snapshot()));
}

// The uninstaller program goes with the last installation that names it.
TEST_F(UninstallTest, RemovesItsProgramOnlyWhenNoOtherProductNamesIt) {
  InstallProduct();
  HandInstallation second(Context(), "C:\\Second", "Second");
  second.Begin();
  second.AddUninstallEntry();
  second.Complete();
  const std::string program = "C:\\WINDOWS\\uninst-vk.exe";

  const SilentRun first = UninstallSilently();
  EXPECT_EQ(first.exitCode, 0) << first.messages.front();
  EXPECT_TRUE(Files().FileExists(program));

  // The second installation found the program there and did not record it.
  EXPECT_EQ(UninstallSilently("C:\\Second\\setup\\uninst.log").exitCode, 0);
  EXPECT_TRUE(Files().FileExists(program));
}

TEST_F(UninstallTest, SecondRunFindsNothingToDo) {
  InstallProduct();
  ASSERT_EQ(UninstallSilently().exitCode, 0);
  const MachineSnapshot after = Snapshot();

  const SilentRun again = UninstallSilently();

  EXPECT_EQ(again.exitCode, 2);
  EXPECT_EQ(LinesWith(again.messages, "cannot read the uninstall log").size(), 1u);
  EXPECT_TRUE(SameMachine(after, Snapshot()));
}

// Killed at any file call and started again, the uninstaller finishes the
// job. Only a kill after the log itself is gone leaves something: empty
// folders of the installation, which nothing can prove to be its any more.
TEST(UninstallKillTest, StartedAgainAfterAKillItFinishesTheJob) {
  int killPoints = 0;
  for (int call = 1;; ++call) {
    ProductMachine fixture;
    const MachineSnapshot before = fixture.Snapshot();
    fixture.InstallProduct();
    const int status = RunInChildProcess([&] {
      FaultInjectingFileSystem files(fixture.machine_.Files());
      files.FailCall(FileCall::kAny, call, Fault::kKill);
      auto registry = platform::OpenMachineRegistry(fixture.machine_.Machine());
      auto services = platform::Services::Recording(fixture.machine_.Machine());
      const core::ProgramContext context{.machine = fixture.machine_.Machine(),
                                         .files = files,
                                         .registry = *registry,
                                         .services = *services};
      auto log = uninstall::ReadInstallationLog(files, kLog);
      std::string reason;
      auto area = uninstall::InstallationAreaOf(*log.log, context, reason);
      uninstall::Uninstall(context, *log.log, *area);
    });
    if (status == 0) break;
    ASSERT_EQ(status, 128 + 9) << "at call " << call;
    ++killPoints;

    const SilentRun again = fixture.UninstallSilently();
    const std::vector<std::string> differences = SnapshotDifferences(before, fixture.Snapshot());
    if (again.exitCode == 2) {
      for (const std::string& difference : differences)
        EXPECT_TRUE(difference.starts_with("new: ") && difference.ends_with("(folder)"))
            << "kill at call " << call << ": " << difference;
    } else {
      EXPECT_EQ(again.exitCode, 0) << "kill at call " << call;
      EXPECT_TRUE(differences.empty()) << "kill at call " << call << ": " << differences.front();
    }
  }
  EXPECT_GT(killPoints, 50);
  std::printf("the uninstallation was killed at %d points and finished each time\n", killPoints);
}

}  // namespace
}  // namespace vk::testing
