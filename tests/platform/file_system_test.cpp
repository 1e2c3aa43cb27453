// The Windows file functions on the host, through a test machine.

#include "platform/files/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/host_path_files.h"

#include "tests/support/test_machine.h"

namespace vk::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TestMachine;
using testing::WriteFile;

class FileSystemTest : public ::testing::Test {
 protected:
  TestMachine test;
  // Declared after test because members are initialized in the order they are declared; moved
  // above it, the reference would bind to a TestMachine that is not yet constructed.
  FileSystem& files = test.Files();
};

// Host files are written under test.DriveC() and looked up by Windows paths. Names match whatever
// their case. FileExists is false for a folder, and DirectoryExists is false for a file. A
// trailing backslash is accepted, and the unmapped drive Q: holds nothing.
TEST_F(FileSystemTest, ExistenceOfFilesAndFolders) {
  WriteFile(test.DriveC() / "Apps" / "Tool.exe", "x");
  EXPECT_TRUE(files.FileExists("c:\\apps\\tool.EXE"));
  EXPECT_FALSE(files.FileExists("C:\\Apps"));
  EXPECT_TRUE(files.DirectoryExists("C:\\APPS\\"));
  EXPECT_FALSE(files.DirectoryExists("C:\\Apps\\Tool.exe"));
  EXPECT_FALSE(files.FileExists("C:\\Apps\\missing"));
  EXPECT_FALSE(files.FileExists("Q:\\Apps\\Tool.exe"));
}

TEST_F(FileSystemTest, CopyReplacesUnlessAskedToKeepAndKeepsTheTime) {
  WriteFile(test.DriveC() / "a.txt", "new");
  WriteFile(test.DriveC() / "b.txt", "old");
  // Putting a's time 48 hours back makes a carried-over time differ from the moment of the copy,
  // so the check on b's time shows that CopyFile keeps the source's time.
  fs::last_write_time(test.DriveC() / "a.txt", fs::file_time_type::clock::now() - std::chrono::hours(48));
  // With kKeep, an existing target makes the copy fail and leaves the target's content. kReplace
  // overwrites it even when the target is named in another case. A missing source fails, and so
  // does a target folder that does not exist, since CopyFile does not create parents.
  EXPECT_FALSE(files.CopyFile("C:\\a.txt", "C:\\b.txt", ExistingTarget::kKeep));
  EXPECT_EQ(ReadFile(test.DriveC() / "b.txt"), "old");
  EXPECT_TRUE(files.CopyFile("C:\\a.txt", "C:\\B.TXT", ExistingTarget::kReplace));
  EXPECT_EQ(ReadFile(test.DriveC() / "b.txt"), "new");
  EXPECT_EQ(fs::last_write_time(test.DriveC() / "b.txt"), fs::last_write_time(test.DriveC() / "a.txt"));
  EXPECT_TRUE(files.CopyFile("C:\\a.txt", "C:\\c.txt", ExistingTarget::kKeep));
  EXPECT_FALSE(files.CopyFile("C:\\missing.txt", "C:\\d.txt", ExistingTarget::kReplace));
  EXPECT_FALSE(files.CopyFile("C:\\a.txt", "C:\\no\\such\\folder\\a.txt", ExistingTarget::kReplace));
}

// A program an installation puts on the machine must start through WinExec.
TEST_F(FileSystemTest, NewProgramsAreExecutableOnTheHost) {
  WriteFile(test.DriveC() / "a.txt", "data");
  // True only when stat succeeds and the owner's execute bit is set.
  auto executable = [&](const char* name) {
    struct stat info {};
    return ::stat((test.DriveC() / name).c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
  };
  ASSERT_TRUE(files.OpenFile("C:\\tool.exe", FileAccess::kWrite, FileCreation::kCreateAlways));
  ASSERT_TRUE(files.OpenFile("C:\\notes.txt", FileAccess::kWrite, FileCreation::kCreateNew));
  ASSERT_TRUE(files.CopyFile("C:\\a.txt", "C:\\run.COM", ExistingTarget::kReplace));
  ASSERT_TRUE(files.CopyFile("C:\\a.txt", "C:\\b.txt", ExistingTarget::kReplace));
  // Files made by OpenFile or CopyFile get the execute bit when they end in .exe or .COM, whatever
  // the case; .txt files do not.
  EXPECT_TRUE(executable("tool.exe"));
  EXPECT_TRUE(executable("run.COM"));
  EXPECT_FALSE(executable("notes.txt"));
  EXPECT_FALSE(executable("b.txt"));
}

// The read-only attribute blocks both replacement by a copy and deletion. Setting kAttributeNormal
// lifts it. Deleting a file that is already gone fails.
TEST_F(FileSystemTest, ReadOnlyFilesRefuseReplacementAndDeletion) {
  WriteFile(test.DriveC() / "a.txt", "new");
  WriteFile(test.DriveC() / "locked.txt", "keep");
  ASSERT_TRUE(files.SetFileAttributes("C:\\locked.txt", kAttributeReadOnly));
  EXPECT_FALSE(files.CopyFile("C:\\a.txt", "C:\\locked.txt", ExistingTarget::kReplace));
  EXPECT_FALSE(files.DeleteFile("C:\\locked.txt"));
  EXPECT_EQ(ReadFile(test.DriveC() / "locked.txt"), "keep");
  ASSERT_TRUE(files.SetFileAttributes("C:\\locked.txt", kAttributeNormal));
  EXPECT_TRUE(files.DeleteFile("C:\\locked.txt"));
  EXPECT_FALSE(fs::exists(test.DriveC() / "locked.txt"));
  EXPECT_FALSE(files.DeleteFile("C:\\locked.txt"));
}

// CreateDirectories makes every missing parent and succeeds again on an existing chain named in
// another case. RemoveDirectory refuses Viewer while bin is still in it.
TEST_F(FileSystemTest, FoldersAreCreatedWithTheirParentsAndRemovedWhenEmpty) {
  EXPECT_TRUE(files.CreateDirectories("C:\\Programs\\Viewer\\bin"));
  EXPECT_TRUE(fs::is_directory(test.DriveC() / "Programs" / "Viewer" / "bin"));
  EXPECT_TRUE(files.CreateDirectories("c:\\programs\\viewer\\BIN"));
  EXPECT_FALSE(files.CreateDirectories("Q:\\Programs"));
  EXPECT_FALSE(files.RemoveDirectory("C:\\Programs\\Viewer"));
  EXPECT_TRUE(files.RemoveDirectory("C:\\Programs\\Viewer\\bin"));
}

// set is passed to SetFileAttributes, expected is what GetFileAttributes must then return, and why
// labels a failure.
struct AttributeCase {
  const char* why;
  std::uint32_t set;
  std::uint32_t expected;
};

class FileAttributeTest : public FileSystemTest,
                          public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(FileAttributeTest, AttributesSurviveTheHost) {
  WriteFile(test.DriveC() / "f.dat", "x");
  ASSERT_TRUE(files.SetFileAttributes("C:\\f.dat", GetParam().set)) << GetParam().why;
  EXPECT_EQ(files.GetFileAttributes("C:\\f.dat"), GetParam().expected) << GetParam().why;
  struct stat info {};
  ASSERT_EQ(::stat((test.DriveC() / "f.dat").c_str(), &info), 0);
  // The owner's write bit must be clear exactly when read-only was set, so the attribute lives on
  // the host and not only inside the FileSystem.
  EXPECT_EQ((info.st_mode & S_IWUSR) == 0, (GetParam().set & kAttributeReadOnly) != 0)
      << GetParam().why << ": read-only is the host's write bit";
}

// In the last case, setting kAttributeDirectory on a file is accepted but reads back as
// kAttributeNormal.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileAttributeTest,
    ::testing::Values(
        AttributeCase{"read-only", kAttributeReadOnly, kAttributeReadOnly},
        AttributeCase{"hidden and system", kAttributeHidden | kAttributeSystem,
                      kAttributeHidden | kAttributeSystem},
        AttributeCase{"archive and read-only", kAttributeArchive | kAttributeReadOnly,
                      kAttributeArchive | kAttributeReadOnly},
        AttributeCase{"nothing left is normal", kAttributeNormal, kAttributeNormal},
        AttributeCase{"the directory bit cannot be set on a file", kAttributeDirectory,
                      kAttributeNormal}));

// A file written straight on the host reads as archive, and C:\WINDOWS reads as a directory. A
// missing file and an unmapped drive both give kInvalidFileAttributes.
TEST_F(FileSystemTest, NewFilesAreArchiveAndFoldersAreDirectories) {
  WriteFile(test.DriveC() / "f.dat", "x");
  EXPECT_EQ(files.GetFileAttributes("C:\\f.dat"), kAttributeArchive);
  EXPECT_EQ(files.GetFileAttributes("C:\\WINDOWS"), kAttributeDirectory);
  EXPECT_EQ(files.GetFileAttributes("C:\\missing"), kInvalidFileAttributes);
  EXPECT_EQ(files.GetFileAttributes("Q:\\f.dat"), kInvalidFileAttributes);
}

// The year since 1980 goes in bits 9 to 15, the month in bits 5 to 8 and the day in bits 0 to 4.
// For example, 1997-07-14 gives (17<<9)|(7<<5)|14 = 8942.
std::uint16_t DosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are stored halved, so 58 becomes 29. For example, 13:45:58 gives (13<<11)|(45<<5)|29 =
// 28093.
std::uint16_t DosTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

TEST_F(FileSystemTest, DosTimesAreLocalTime) {
  WriteFile(test.DriveC() / "f.dat", "x");
  ASSERT_TRUE(files.SetFileDosTime("C:\\f.dat", DosDate(1997, 7, 14), DosTime(13, 45, 58)));
  struct stat info {};
  ASSERT_EQ(::stat((test.DriveC() / "f.dat").c_str(), &info), 0);
  std::tm local{};
  // localtime_r turns the host's mtime back into local calendar fields. Matching them shows the
  // DOS values were taken as local time.
  localtime_r(&info.st_mtime, &local);
  EXPECT_EQ(local.tm_year + 1900, 1997);
  EXPECT_EQ(local.tm_mon + 1, 7);
  EXPECT_EQ(local.tm_mday, 14);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_min, 45);
  EXPECT_EQ(local.tm_sec, 58);
}

// Month 0, month 13, day 0 and hour 24 are each refused, as is a missing file. Time 0 is midnight
// and valid, so only the date fails in the first three calls.
TEST_F(FileSystemTest, DosTimesOutOfRangeAreRefused) {
  WriteFile(test.DriveC() / "f.dat", "x");
  EXPECT_FALSE(files.SetFileDosTime("C:\\f.dat", DosDate(1997, 0, 14), 0));
  EXPECT_FALSE(files.SetFileDosTime("C:\\f.dat", DosDate(1997, 13, 14), 0));
  EXPECT_FALSE(files.SetFileDosTime("C:\\f.dat", DosDate(1997, 7, 0), 0));
  EXPECT_FALSE(files.SetFileDosTime("C:\\f.dat", DosDate(1997, 7, 1), DosTime(24, 0, 0)));
  EXPECT_FALSE(files.SetFileDosTime("C:\\missing", DosDate(1997, 7, 1), 0));
}

// The free space of any path on a drive equals that of its root. It is positive for the mapped C:
// and D:, and -1 for an unmapped drive or an empty path.
TEST_F(FileSystemTest, FreeSpaceOfMappedDrivesOnly) {
  EXPECT_GT(files.GetDiskFreeSpace("C:\\"), 0);
  EXPECT_EQ(files.GetDiskFreeSpace("c:\\WINDOWS"), files.GetDiskFreeSpace("C:\\"));
  EXPECT_GT(files.GetDiskFreeSpace("D:\\"), 0);
  EXPECT_EQ(files.GetDiskFreeSpace("Q:\\"), -1);
  EXPECT_EQ(files.GetDiskFreeSpace(""), -1);
}

TEST_F(FileSystemTest, ListingsGiveHostNamesInWindows1252) {
  // The host folder is named in UTF-8. The lookup uses the Windows-1252 byte \xFC, a lower-case ü,
  // so it must both convert and ignore case. The root listing gives the name back as \xDC with
  // directory set.
  WriteFile(test.DriveC() / "M\xC3\x9CLLER" / "a.txt", "x");  // MÜLLER in UTF-8
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(files.ListDirectory("C:\\m\xFCller", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "a.txt");
  ASSERT_TRUE(files.ListDirectory("C:\\", entries));
  EXPECT_NE(std::find_if(entries.begin(), entries.end(),
                         [](const FolderEntry& e) { return e.name == "M\xDCLLER" && e.directory; }),
            entries.end());
}

// A pipe or a device in a file's place would block a reader or take data
// that belongs to no file; it is refused as Windows refuses a folder.
TEST_F(FileSystemTest, OnlyRegularFilesOpen) {
  // A named pipe stands where a file would be. Opening it must fail with ERROR_ACCESS_DENIED, the
  // same error as opening the WINDOWS folder.
  ASSERT_EQ(::mkfifo((test.DriveC() / "pipe").c_str(), 0644), 0);
  EXPECT_FALSE(files.OpenFile("C:\\pipe", FileAccess::kRead, FileCreation::kOpenExisting));
  EXPECT_EQ(files.GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(files.OpenFile("C:\\WINDOWS", FileAccess::kRead, FileCreation::kOpenExisting));
  EXPECT_EQ(files.GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileSystemTest, TheCurrentFolderHasAPathWhereADriveHoldsIt) {
  const fs::path before = fs::current_path();
  fs::create_directories(test.DriveC() / "Apps");
  fs::current_path(test.DriveC() / "Apps");
  const std::string inside = files.GetCurrentDirectory();
  fs::current_path(test.Root());
  const std::string outside = files.GetCurrentDirectory();
  // Read right after the GetCurrentDirectory call it belongs to. Outside every drive, under
  // test.Root(), the path is empty with ERROR_PATH_NOT_FOUND. Inside a drive's folder it is
  // C:\Apps.
  const std::uint32_t error = files.GetLastError();
  // The process's current folder is restored before any check, so the tests after this one do not
  // run in the machine's folder.
  fs::current_path(before);
  EXPECT_EQ(inside, "C:\\Apps");
  EXPECT_EQ(outside, "");
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  // Bit 0 is A:, so C: is bit 2 and D: is bit 3, a mask of 12.
  EXPECT_EQ(files.GetLogicalDrives(), (1u << 2) | (1u << 3)) << "C: and the medium's D:";
}

struct HostPathCase {
  const char* why;
  HostPathText text;
  std::string path;
  // nullopt means ToHost must refuse the path.
  std::optional<std::string> host;
};

TEST(HostPathFilesTest, PathsAreTheHostsBytesOrWindowsText) {
  const HostPathCase cases[] = {
      {"host bytes stay as they are", HostPathText::kHostBytes, "/a/M\xC3\x9C\\x",
       "/a/M\xC3\x9C\\x"},
      {"a relative path is in the current folder", HostPathText::kHostBytes, "a/b", "/cur/a/b"},
      {"a drive letter is a name among host bytes", HostPathText::kHostBytes, "C:x", "/cur/C:x"},
      {"Windows text becomes UTF-8 with slashes", HostPathText::kWindows1252, "\\a\\M\xDC",
       "/a/M\xC3\x9C"},
      {"a drive letter names nothing in Windows text", HostPathText::kWindows1252, "C:\\a",
       std::nullopt},
      {"a NUL would cut the name short", HostPathText::kHostBytes, std::string("a\0b", 3),
       std::nullopt},
      {"no path", HostPathText::kHostBytes, "", std::nullopt},
  };
  for (const HostPathCase& each : cases) {
    // Relative paths are joined to /cur. Windows-1252 text has its backslashes turned into slashes
    // and its bytes converted to UTF-8, and a drive letter is refused there. Host bytes pass
    // unchanged, and a NUL or an empty path is refused.
    HostPathFiles paths("/cur", each.text);
    const auto host = paths.ToHost(each.path);
    if (!each.host) {
      EXPECT_FALSE(host) << each.why;
    } else {
      // value_or turns a refused path into a placeholder that fails the comparison instead of
      // throwing.
      EXPECT_EQ(host.value_or("<none>"), fs::path(*each.host)) << each.why;
    }
  }
  EXPECT_EQ(HostPathFiles("/", HostPathText::kWindows1252).FromHostName("M\xC3\x9C"), "M\xDC");
  // With the text mode left out, FromHostName returns the host bytes unchanged.
  EXPECT_EQ(HostPathFiles("/").FromHostName("M\xC3\x9C"), "M\xC3\x9C");
}

TEST_F(FileSystemTest, WindowsFolderIsInsideThePrefix) {
  // The Windows folder is C:\WINDOWS and exists on the machine's drive C.
  EXPECT_EQ(files.GetWindowsDirectory(), "C:\\WINDOWS");
  EXPECT_TRUE(files.DirectoryExists(files.GetWindowsDirectory()));
}

}  // namespace
}  // namespace vk::platform
