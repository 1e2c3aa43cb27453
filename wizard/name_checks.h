#pragma once
// The checks of the target folder and of the program-group name that Next
// makes on the folder and program-group pages: each cleans the text the
// user typed and says whether it is accepted, and why not. The wizard shows
// the message and decides what follows.

#include <string>
#include <string_view>

#include "core/setup_description.h"

namespace vk::wizard {

// The drive part of a path: its first two characters when it has at least
// three and the second is ":"; for a path beginning with two backslashes,
// the server and share up to the backslash after the share (the whole path
// when there is none); otherwise empty. "C:" alone has no drive part.
std::string DriveOf(std::string_view path);

enum class FolderVerdict {
  kAccepted,
  kForbiddenCharacter,  // one of ? * | " < >
  kNoDrive,             // no drive part at all
  kNotADriveLetter,     // a drive part other than A: to Z:
};

struct FolderCheck {
  FolderVerdict verdict = FolderVerdict::kAccepted;
  // The text without control characters and blanks at either end and with
  // "_" for each blank inside; what the field shows once accepted.
  std::string cleaned;
  // The drive part in upper case ("C:"); set from kNoDrive on.
  std::string drive;
  // 1 for A: to 26 for Z:, else 0.
  int driveNumber = 0;
};
FolderCheck CheckTargetFolder(std::string_view typed);

enum class GroupVerdict {
  kAccepted,
  kForbiddenCharacter,  // one of - / ( ) ; : , | " < >
};

struct GroupCheck {
  GroupVerdict verdict = GroupVerdict::kAccepted;
  // The text without control characters and blanks at either end, with "_"
  // for each blank, "*" and "?".
  std::string cleaned;
};
GroupCheck CheckProgramGroup(std::string_view typed);

// The message a rejection shows, lines joined by "\r": the verdict's first
// line (l2, l4, l5 or l6), for forbidden characters their list, and l3.
// Empty for kAccepted.
std::string FolderMessage(FolderVerdict verdict, const core::TextTable& texts);
std::string GroupMessage(GroupVerdict verdict, const core::TextTable& texts);

}  // namespace vk::wizard
