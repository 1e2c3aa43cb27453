/*
 * Checks the typed target folder and program group, and builds the message shown for a rejected
 * entry. Each check trims characters of codes 0 to 32 from both ends, turns some characters into
 * underscores, then looks for forbidden ones. The folder check also takes the drive and accepts it
 * only as one letter and a colon. Each message joins table texts and the listed forbidden
 * characters with carriage returns.
 */
#include "wizard/name_checks.h"

#include <algorithm>

#include "platform/base/windows_case.h"

namespace vk::wizard {
namespace {

constexpr std::string_view kFolderForbidden = "?*|\"<>";
constexpr std::string_view kGroupForbidden = "-/();:,|\"<>";

// The characters as the messages list them, one blank between each.
std::string Listed(std::string_view characters) {
  std::string list;
  for (char c : characters) {
    if (!list.empty()) list += ' ';
    list += c;
  }
  return list;
}

// Without the characters of codes 0 to 32 at either end.
std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Replaced(std::string text, std::string_view characters) {
  std::replace_if(
      text.begin(), text.end(),
      [characters](char c) { return characters.find(c) != std::string_view::npos; }, '_');
  return text;
}

bool Contains(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

}  // namespace

std::string DriveOf(std::string_view path) {
  // Needs a third character: "C:\x" gives "C:", but "C:" alone gets no drive and ends as kNoDrive.
  if (path.size() >= 3 && path[1] == ':') return std::string(path.substr(0, 2));
  if (path.starts_with("\\\\")) {
    int backslashes = 0;
    for (std::size_t at = 2; at < path.size(); ++at) {
      // The drive ends before the second backslash after the leading pair: "\\srv\share\dir" gives
      // "\\srv\share"; with fewer, the whole path is the drive.
      if (path[at] == '\\' && ++backslashes == 2) return std::string(path.substr(0, at));
    }
    return std::string(path);
  }
  return {};
}

FolderCheck CheckTargetFolder(std::string_view typed) {
  FolderCheck check;
  // Inner blanks become underscores first, so "My Apps" is checked as "My_Apps" and a blank never
  // rejects a folder.
  check.cleaned = Replaced(std::string(Trimmed(typed)), " ");
  if (Contains(check.cleaned, kFolderForbidden)) {
    check.verdict = FolderVerdict::kForbiddenCharacter;
    return check;
  }
  check.drive = platform::UpperCase1252(DriveOf(check.cleaned));
  if (check.drive.empty()) {
    check.verdict = FolderVerdict::kNoDrive;
    return check;
  }
  if (check.drive.size() == 2 && check.drive[0] >= 'A' && check.drive[0] <= 'Z' &&
      check.drive[1] == ':') {
    // 'D' gives drive number 4.
    check.driveNumber = check.drive[0] - 'A' + 1;
  } else {
    // A share name such as "\\srv\share" ends here, with drive still filled.
    check.verdict = FolderVerdict::kNotADriveLetter;
  }
  return check;
}

GroupCheck CheckProgramGroup(std::string_view typed) {
  GroupCheck check;
  // '*' and '?' are replaced before the check, so they never reject a group name.
  check.cleaned = Replaced(std::string(Trimmed(typed)), " *?");
  if (Contains(check.cleaned, kGroupForbidden)) check.verdict = GroupVerdict::kForbiddenCharacter;
  return check;
}

std::string FolderMessage(FolderVerdict verdict, const core::TextTable& texts) {
  switch (verdict) {
    case FolderVerdict::kAccepted:
      return {};
    case FolderVerdict::kForbiddenCharacter:
      return texts[2] + '\r' + Listed(kFolderForbidden) + '\r' + texts[3];
    case FolderVerdict::kNoDrive:
      return texts[4] + '\r' + texts[3];
    case FolderVerdict::kNotADriveLetter:
      return texts[5] + '\r' + texts[3];
  }
  return {};
}

std::string GroupMessage(GroupVerdict verdict, const core::TextTable& texts) {
  if (verdict == GroupVerdict::kAccepted) return {};
  return texts[6] + '\r' + Listed(kGroupForbidden) + '\r' + texts[3];
}

}  // namespace vk::wizard
