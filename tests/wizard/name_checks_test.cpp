// The checks of the target folder and of the program-group name, as tables
// of what the user typed and what the check makes of it, and the exact
// messages of the four rejections.

#include "wizard/name_checks.h"

#include <gtest/gtest.h>

namespace vk::wizard {
namespace {

// Three or more characters with a colon second give the first two, whatever the first character
// is; a path opening with two backslashes gives everything up to the backslash after the share, or
// the whole path when there is none.
TEST(DriveOf, TakesTheDriveLetterOrTheServerAndShare) {
  struct Case {
    const char* path;
    const char* drive;
  };
  const Case cases[] = {
      {"C:\\Programs", "C:"},
      {"c:\\x", "c:"},
      {"C:x", "C:"},  // no backslash after the letter
      {"C:", ""},     // two characters have no drive part
      {"C", ""},
      {"", ""},
      {"\\Programs", ""},  // relative to the current drive
      {"Programs\\New", ""},
      {"\\\\server\\share\\folder", "\\\\server\\share"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"\\\\server", "\\\\server"},
      {"1:\\x", "1:"},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveOf(c.path), c.drive) << c.path;
}

// The expected outcome of one typed folder; driveNumber is 3 for C and 26 for Z, and 0 where no
// letter from A to Z was found.
struct FolderCase {
  const char* typed;
  FolderVerdict verdict;
  const char* cleaned;
  const char* drive;
  int driveNumber;
};

class TargetFolderCheck : public ::testing::TestWithParam<FolderCase> {};

TEST_P(TargetFolderCheck, CleansAndJudges) {
  const FolderCase& c = GetParam();
  const FolderCheck check = CheckTargetFolder(c.typed);
  EXPECT_EQ(check.verdict, c.verdict);
  EXPECT_EQ(check.cleaned, c.cleaned);
  // For a forbidden character only the verdict and the cleaned text are compared, so a rejected
  // folder's drive fields are left unchecked.
  if (c.verdict != FolderVerdict::kForbiddenCharacter) {
    EXPECT_EQ(check.drive, c.drive);
    EXPECT_EQ(check.driveNumber, c.driveNumber);
  }
}

// The drive is upper-cased in the result even for a server and share, while the cleaned text keeps
// the typed case; text of blanks only trims to empty and has no drive.
INSTANTIATE_TEST_SUITE_P(
    , TargetFolderCheck,
    ::testing::Values(
        FolderCase{"C:\\Applications\\Viewer", FolderVerdict::kAccepted, "C:\\Applications\\Viewer",
                   "C:", 3},
        // A lower-case letter is the upper-case drive; the text keeps its case.
        FolderCase{"c:\\viewer", FolderVerdict::kAccepted, "c:\\viewer", "C:", 3},
        FolderCase{"z:\\", FolderVerdict::kAccepted, "z:\\", "Z:", 26},
        // Blanks and control characters at the ends go, blanks inside become
        // underscores; a trailing backslash stays.
        FolderCase{" \t C:\\My Programs\\Sample Viewer\\ \r\n", FolderVerdict::kAccepted,
                   "C:\\My_Programs\\Sample_Viewer\\", "C:", 3},
        // A colon or slash after the drive, a missing backslash: accepted.
        FolderCase{"C:x/y:z", FolderVerdict::kAccepted, "C:x/y:z", "C:", 3},
        // Windows-1252 letters pass as they are.
        FolderCase{"D:\\Programme\\\xDC"
                   "ber \xC4"
                   "rger",
                   FolderVerdict::kAccepted,
                   "D:\\Programme\\\xDC"
                   "ber_\xC4"
                   "rger",
                   "D:", 4},
        FolderCase{"C:\\What?", FolderVerdict::kForbiddenCharacter, "C:\\What?", "", 0},
        FolderCase{"C:\\a*b", FolderVerdict::kForbiddenCharacter, "C:\\a*b", "", 0},
        FolderCase{"C:\\a|b", FolderVerdict::kForbiddenCharacter, "C:\\a|b", "", 0},
        FolderCase{"C:\\\"a\"", FolderVerdict::kForbiddenCharacter, "C:\\\"a\"", "", 0},
        FolderCase{"C:\\<a>", FolderVerdict::kForbiddenCharacter, "C:\\<a>", "", 0},
        FolderCase{"C:", FolderVerdict::kNoDrive, "C:", "", 0},
        FolderCase{"Programs\\Viewer", FolderVerdict::kNoDrive, "Programs\\Viewer", "", 0},
        FolderCase{"   ", FolderVerdict::kNoDrive, "", "", 0},
        FolderCase{"\\\\server\\share\\viewer", FolderVerdict::kNotADriveLetter,
                   "\\\\server\\share\\viewer", "\\\\SERVER\\SHARE", 0},
        FolderCase{"1:\\viewer", FolderVerdict::kNotADriveLetter, "1:\\viewer", "1:", 0},
        // Windows-1252 upper case of a letter outside A to Z is no drive.
        FolderCase{"\xE4:\\viewer", FolderVerdict::kNotADriveLetter, "\xE4:\\viewer", "\xC4:", 0}));

// Starting from "C:\", a backslash is added whenever the length is a multiple of 9 and an 'a'
// otherwise, until the folder has 1023 characters; it must come back unchanged and accepted.
TEST(TargetFolderLength, KeepsAFolderOf1023Characters) {
  std::string folder = "C:\\";
  while (folder.size() < 1023) folder += folder.size() % 9 == 0 ? '\\' : 'a';
  const FolderCheck check = CheckTargetFolder(folder);
  EXPECT_EQ(check.verdict, FolderVerdict::kAccepted);
  EXPECT_EQ(check.cleaned, folder);
  EXPECT_EQ(check.driveNumber, 3);
}

struct GroupCase {
  const char* typed;
  GroupVerdict verdict;
  const char* cleaned;
};

// Blanks, '*' and '?' become underscores after the ends are trimmed, while a backslash, a
// Windows-1252 letter and empty text pass; the cleaned text is replaced even when a forbidden
// character rejects the name, as "Viewer_(32_bit)" shows.
TEST(ProgramGroupCheck, ReplacesBlanksAndWildcardsAndRefusesTheElevenCharacters) {
  const GroupCase cases[] = {
      {"Sample Viewer", GroupVerdict::kAccepted, "Sample_Viewer"},
      {"  Sample*Viewer? \t", GroupVerdict::kAccepted, "Sample_Viewer_"},
      {"", GroupVerdict::kAccepted, ""},
      {"noname", GroupVerdict::kAccepted, "noname"},
      {"Tools\\Viewer", GroupVerdict::kAccepted, "Tools\\Viewer"},
      {"Caf\xE9", GroupVerdict::kAccepted, "Caf\xE9"},
      {"Sample-Viewer", GroupVerdict::kForbiddenCharacter, "Sample-Viewer"},
      {"a/b", GroupVerdict::kForbiddenCharacter, "a/b"},
      {"Viewer (32 bit)", GroupVerdict::kForbiddenCharacter, "Viewer_(32_bit)"},
      {"a;b", GroupVerdict::kForbiddenCharacter, "a;b"},
      {"a:b", GroupVerdict::kForbiddenCharacter, "a:b"},
      {"a,b", GroupVerdict::kForbiddenCharacter, "a,b"},
      {"a|b", GroupVerdict::kForbiddenCharacter, "a|b"},
      {"\"a\"", GroupVerdict::kForbiddenCharacter, "\"a\""},
      {"<a>", GroupVerdict::kForbiddenCharacter, "<a>"},
  };
  for (const GroupCase& c : cases) {
    const GroupCheck check = CheckProgramGroup(c.typed);
    EXPECT_EQ(check.verdict, c.verdict) << c.typed;
    EXPECT_EQ(check.cleaned, c.cleaned) << c.typed;
  }
}

// Entries 2 and 6 open the forbidden-character messages, followed by a line listing the refused
// characters; 4 and 5 open the drive rejections; entry 3 ends all four; an accepted verdict gives
// empty text.
TEST(NameCheckMessages, JoinTheirLinesWithCarriageReturns) {
  core::TextTable texts;
  texts[2] = "Forbidden:";
  texts[3] = "Please correct it.";
  texts[4] = "No drive.";
  texts[5] = "Not a drive letter.";
  texts[6] = "Forbidden in the group:";
  EXPECT_EQ(FolderMessage(FolderVerdict::kForbiddenCharacter, texts),
            "Forbidden:\r? * | \" < >\rPlease correct it.");
  EXPECT_EQ(FolderMessage(FolderVerdict::kNoDrive, texts), "No drive.\rPlease correct it.");
  EXPECT_EQ(FolderMessage(FolderVerdict::kNotADriveLetter, texts),
            "Not a drive letter.\rPlease correct it.");
  EXPECT_EQ(FolderMessage(FolderVerdict::kAccepted, texts), "");
  EXPECT_EQ(GroupMessage(GroupVerdict::kForbiddenCharacter, texts),
            "Forbidden in the group:\r- / ( ) ; : , | \" < >\rPlease correct it.");
  EXPECT_EQ(GroupMessage(GroupVerdict::kAccepted, texts), "");
}

}  // namespace
}  // namespace vk::wizard
