// The machine's mapping of Windows paths onto the host.

#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include "core/source_folder.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_machine.h"

namespace vk::platform {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using testing::TestMachine;
using testing::WriteFile;

struct MappingCase {
  const char* why;
  const char* windowsPath;
  std::optional<const char*> host;  // relative to the test's root folder
};

// Each MappingCase is run as its own instantiation of the test.
class PathMappingTest : public ::testing::TestWithParam<MappingCase> {};

// Every case builds a new machine and creates files whose names differ in case from the queries,
// so existing names must be found regardless of case.
TEST_P(PathMappingTest, MapsLikeWindows) {
  TestMachine test;
  WriteFile(test.DriveC() / "Data" / "ReadMe.TXT", "x");
  WriteFile(test.MediumFolder() / "SETUP.INF", "x");
  WriteFile(test.DriveC() / "M\xC3\x9CLLER" / "a.txt", "x");  // MÜLLER in UTF-8
  auto host = test.Machine().ToHost(GetParam().windowsPath);
  if (!GetParam().host) {
    EXPECT_FALSE(host) << GetParam().why << ": " << host->string();
  } else {
    ASSERT_TRUE(host) << GetParam().why;
    // Expected paths are relative to the test root: drive C lies under prefix/drive_c and D: is
    // the medium folder.
    EXPECT_EQ(*host, test.Root() / *GetParam().host) << GetParam().why;
  }
}

// In "C:\Data\.\..\WINDOWS" the '.' stays in Data and '..' climbs to the root of C:, giving
// drive_c/WINDOWS, while "C:\..\registry.db" would leave the drive and maps to nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathMappingTest,
    ::testing::Values(
        MappingCase{"the Windows folder lives in drive_c", "C:\\WINDOWS", "prefix/drive_c/WINDOWS"},
        MappingCase{"slashes, lower case and a trailing separator", "c:/windows/",
                    "prefix/drive_c/WINDOWS"},
        MappingCase{"existing names match without regard to case", "C:\\DATA\\readme.txt",
                    "prefix/drive_c/Data/ReadMe.TXT"},
        MappingCase{"new names keep the case given", "C:\\Data\\New Folder\\Sub",
                    "prefix/drive_c/Data/New Folder/Sub"},
        MappingCase{"Windows-1252 letters fold too", "C:\\m\xFCller\\A.TXT",
                    "prefix/drive_c/M\xC3\x9CLLER/a.txt"},
        MappingCase{"the root of a drive", "C:\\", "prefix/drive_c"},
        MappingCase{"dots inside the drive", "C:\\Data\\.\\..\\WINDOWS", "prefix/drive_c/WINDOWS"},
        MappingCase{"C:\\temp is the prefix's own", "C:\\temp\\x.bmp", "prefix/drive_c/temp/x.bmp"},
        MappingCase{"the medium is D:", "D:\\setup.inf", "medium/SETUP.INF"},
        MappingCase{"dots never leave the drive", "C:\\..\\registry.db", std::nullopt},
        MappingCase{"an unmapped drive does not exist", "Q:\\file", std::nullopt},
        MappingCase{"a relative path names nothing", "Data\\file", std::nullopt},
        MappingCase{"no path at all", "", std::nullopt}));

// A prepared machine has WINDOWS and temp in drive C and a drives.ini in its prefix; the registry
// file's path lies in the prefix next to drive_c.
TEST(MachineTest, CreatesItsFoldersAndDriveMap) {
  TestMachine test;
  EXPECT_TRUE(fs::is_directory(test.DriveC() / "WINDOWS"));
  EXPECT_TRUE(fs::is_directory(test.DriveC() / "temp"));
  EXPECT_TRUE(fs::exists(test.Root() / "prefix" / "drives.ini"));
  EXPECT_EQ(test.Machine().WindowsDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(test.Machine().RegistryFile(), test.Root() / "prefix" / "registry.db");
}

// A machine opened only to read maps as a prepared one would and creates
// nothing; preparing it later makes the folders and the drive map.
TEST(MachineTest, OpenedForReadingCreatesNothingUntilPrepared) {
  TemporaryFolder root;
  fs::create_directories(root / "medium");
  const Machine machine(root / "prefix", {.programPath = root / "medium" / "setup",
                                          .opening = MachineOpening::kReadOnly});
  // Opening read-only creates nothing, not even the prefix folder.
  EXPECT_FALSE(fs::exists(root / "prefix"));
  // With no drive map on disk, C still maps to drive_c in the prefix.
  EXPECT_EQ(machine.ToHost("C:\\WINDOWS\\x"), root / "prefix" / "drive_c" / "WINDOWS" / "x");
  EXPECT_EQ(machine.ProgramPath(), "D:\\setup");

  // PrepareForWriting is called on a const machine, then creates the folders and writes the
  // default map with C as its only drive.
  machine.PrepareForWriting();
  EXPECT_TRUE(fs::is_directory(root / "prefix" / "drive_c" / "WINDOWS"));
  EXPECT_TRUE(fs::is_directory(root / "prefix" / "drive_c" / "temp"));
  EXPECT_EQ(testing::ReadFile(root / "prefix" / "drives.ini"), "[drives]\r\nC=drive_c\r\n");
  EXPECT_EQ(machine.ProgramPath(), "D:\\setup");
}

// A drive map that exists is read, and is left as it is by preparing.
TEST(MachineTest, OpenedForReadingFollowsAnExistingDriveMap) {
  TemporaryFolder root;
  // An existing map names an absolute folder for C and uses LF line ends.
  WriteFile(root / "prefix" / "drives.ini", "[drives]\nC=" + (root / "c").string() + "\n");
  const Machine machine(root / "prefix", {.opening = MachineOpening::kReadOnly});
  // The mapped folder is used before it exists.
  EXPECT_EQ(machine.ToHost("C:\\x"), root / "c" / "x");
  EXPECT_FALSE(fs::exists(root / "c"));
  // Preparing creates WINDOWS inside the mapped folder and leaves drives.ini byte for byte as it
  // was, LF ends included.
  machine.PrepareForWriting();
  EXPECT_TRUE(fs::is_directory(root / "c" / "WINDOWS"));
  EXPECT_EQ(testing::ReadFile(root / "prefix" / "drives.ini"),
            "[drives]\nC=" + (root / "c").string() + "\n");
}

// A prefix below a regular file must throw one runtime_error naming the prefix, the first folder
// that could not be made and the system's reason.
TEST(MachineTest, APrefixThatCannotBeMadeIsOneClearMessage) {
  TemporaryFolder root;
  WriteFile(root / "file", "not a folder");
  try {
    // Constructed without kReadOnly, the machine prepares itself at once, so the failure surfaces
    // here.
    Machine machine(root / "file" / "prefix");
    ADD_FAILURE() << "a machine inside a file";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot prepare the machine in " + (root / "file" / "prefix").string() +
                  ": cannot create " + (root / "file" / "prefix" / "drive_c").string() +
                  ": Not a directory");
  }
}

// ToWindows reverses ToHost: the medium folder is the root of D:, a UTF-8 host name comes back in
// the single-byte form the Windows paths use, and a path outside every drive gives nothing.
TEST(MachineTest, HostPathsMapBackToTheDriveThatHoldsThem) {
  TestMachine test;
  EXPECT_EQ(test.Machine().ToWindows(test.DriveC() / "Data" / "x.txt"), "C:\\Data\\x.txt");
  EXPECT_EQ(test.Machine().ToWindows(test.MediumFolder()), "D:\\");
  EXPECT_EQ(test.Machine().ToWindows(test.DriveC() / "M\xC3\xBCller"), "C:\\M\xFCller");
  EXPECT_FALSE(test.Machine().ToWindows(test.Root() / "elsewhere"));
}

// Which letter the medium gets, and the source folder that follows.
TEST(MachineTest, MediumInItsOwnFolderIsDriveDAndItsRoot) {
  // The medium folder lies outside every configured drive, so it gets D: and its root is the
  // medium folder itself; SourceFolderOf keeps the folder part with its trailing backslash.
  TestMachine test;
  EXPECT_EQ(test.Machine().MediumLetter(), 'D');
  EXPECT_EQ(test.Machine().ProgramPath(), "D:\\setup");
  EXPECT_EQ(core::SourceFolderOf(test.Machine().ProgramPath()), "D:\\");
}

TEST(MachineTest, MediumInsideAConfiguredDriveUsesThatLetterAndFolder) {
  TemporaryFolder root;
  WriteFile(root / "prefix" / "drives.ini",
            "[drives]\r\nC=drive_c\r\nE=" + (root / "cdrom").string() + "\r\n");
  fs::create_directories(root / "cdrom" / "Inst");
  Machine machine(root / "prefix", {.programPath = root / "cdrom" / "Inst" / "setup"});
  // The program lies inside E's folder, so E is reused and the path is given relative to that
  // drive's root.
  EXPECT_EQ(machine.MediumLetter(), 'E');
  EXPECT_EQ(machine.ProgramPath(), "E:\\Inst\\setup");
  EXPECT_EQ(core::SourceFolderOf(machine.ProgramPath()), "E:\\Inst\\");
}

TEST(MachineTest, MediumTakesTheNextFreeLetterWhenDIsTaken) {
  TemporaryFolder root;
  fs::create_directories(root / "other");
  fs::create_directories(root / "medium");
  WriteFile(root / "prefix" / "drives.ini",
            "[drives]\nC=drive_c\nD=" + (root / "other").string() + "\n");
  Machine machine(root / "prefix", {.programPath = root / "medium" / "setup"});
  // D: is already mapped to another folder, so the medium takes E: and D: keeps its mapping.
  EXPECT_EQ(machine.MediumLetter(), 'E');
  EXPECT_EQ(machine.ToHost("e:\\setup.inf"), root / "medium" / "setup.inf");
  EXPECT_EQ(machine.ToHost("D:\\x"), root / "other" / "x");
}

}  // namespace
}  // namespace vk::platform
