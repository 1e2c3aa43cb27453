// The parts of Windows paths, under each set of separators.

#include "platform/base/windows_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk::platform {
namespace {

// Backslash and drive colon separate, but a slash does not.
constexpr auto kSystem = PathSeparators::kBackslashColon;
// Backslash and slash separate, but a colon does not.
constexpr auto kMachine = PathSeparators::kBackslashSlash;
// Backslash, slash and colon all separate.
constexpr auto kProgram = PathSeparators::kBackslashSlashColon;

// why names the case in the failure message, and folder and name are the expected results of
// FolderPart and FileNamePart for path.
struct PartsCase {
  const char* why;
  std::string path;
  PathSeparators separators;
  std::string folder;
  std::string name;
};

TEST(WindowsPath, FolderAndFileNameParts) {
  const std::vector<PartsCase> cases = {
      {"the last backslash ends the folder", "C:\\a\\b.txt", kSystem, "C:\\a\\", "b.txt"},
      {"a drive's colon ends it too", "A:setup.exe", kSystem, "A:", "setup.exe"},
      {"the system's rule takes no slash", "C:\\a/b.txt", kSystem, "C:\\", "a/b.txt"},
      {"the machine takes a slash", "C:\\a/b.txt", kMachine, "C:\\a/", "b.txt"},
      {"the machine takes no colon", "D:regedit", kMachine, "", "D:regedit"},
      {"a program path takes all three", "D:regedit", kProgram, "D:", "regedit"},
      {"a program path with a slash", "C:/WINDOWS/write.exe", kProgram, "C:/WINDOWS/",
       "write.exe"},
      {"no separator: all of it is the name", "readme.txt", kProgram, "", "readme.txt"},
      {"a folder ending in a separator has no name", "C:\\a\\", kSystem, "C:\\a\\", ""},
      {"the root alone", "\\", kSystem, "\\", ""},
      {"the empty path", "", kProgram, "", ""},
  };
  for (const PartsCase& each : cases) {
    EXPECT_EQ(FolderPart(each.path, each.separators), each.folder) << each.why;
    EXPECT_EQ(FileNamePart(each.path, each.separators), each.name) << each.why;
    // Nothing is lost in the split: the folder runs through the last separator and the name is the
    // rest. For example, "C:\a\b.txt" gives "C:\a\" and "b.txt".
    EXPECT_EQ(std::string(FolderPart(each.path, each.separators)) +
                  std::string(FileNamePart(each.path, each.separators)),
              each.path)
        << each.why << ": the two parts make the path";
  }
}

// PathParts splits at every separator, so two separators in a row give an empty part and a
// trailing separator gives an empty last part.
TEST(WindowsPath, PathPartsKeepEmptyParts) {
  // Callers tell "a\\b" from "a\b" and see a trailing separator.
  EXPECT_EQ(PathParts("a\\\\b/c\\", kMachine),
            (std::vector<std::string_view>{"a", "", "b", "c", ""}));
  EXPECT_EQ(PathParts("..\\x", kMachine), (std::vector<std::string_view>{"..", "x"}));
  // Under kSystem the slash is no separator, so "a/b" stays whole.
  EXPECT_EQ(PathParts("a/b", kSystem), (std::vector<std::string_view>{"a/b"}));
  // Even the empty path gives one part, the empty one.
  EXPECT_EQ(PathParts("", kMachine), (std::vector<std::string_view>{""}));
}

// drive is the expected DrivePart, and absolute is the expected result of IsAbsoluteDrivePath.
struct DriveCase {
  const char* why;
  std::string path;
  std::string drive;
  bool absolute;
};

TEST(WindowsPath, DrivePart) {
  const std::vector<DriveCase> cases = {
      {"a drive letter and its colon", "C:\\a\\b", "C:", true},
      {"a slash after the drive", "d:/x", "d:", true},
      {"a drive without a folder", "A:setup.exe", "A:", false},
      {"the drive alone", "C:", "C:", false},
      {"a network path: server and share", "\\\\srv\\share\\a\\b", "\\\\srv\\share", false},
      {"a network path naming only the share", "\\\\srv\\share", "\\\\srv\\share", false},
      {"two backslashes and a server without share", "\\\\srv", "", false},
      {"a path from the current drive's root", "\\a\\b", "", false},
      {"a relative path", "a\\b", "", false},
      {"a colon not after one character", "ab:\\c", "", false},
      {"no letter before the colon", "1:\\a", "1:", false},
      {"the empty path", "", "", false},
  };
  for (const DriveCase& each : cases) {
    EXPECT_EQ(DrivePart(each.path), each.drive) << each.why;
    // HasDriveLetter is expected exactly when DrivePart is two characters. So "1:\a" counts even
    // though its first character is a digit, while "\\srv\share" does not.
    EXPECT_EQ(HasDriveLetter(each.path), each.drive.size() == 2) << each.why;
    // A drive counts as absolute only when a separator follows it, so "A:setup.exe", "C:" and
    // every network path are false.
    EXPECT_EQ(IsAbsoluteDrivePath(each.path), each.absolute) << each.why;
  }
}

}  // namespace
}  // namespace vk::platform
