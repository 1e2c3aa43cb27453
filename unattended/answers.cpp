/*
 * Parses unattended answers from text and from an INI answers file. Each word parser trims blanks,
 * matches without regard to case and throws AnswersError quoting the rejected text.
 * ReadAnswersFile routes every key of [choices] and [questions] through a table of these parsers
 * and reads [disks] itself. It prefixes any error with the file, section and key. Override merges
 * a second set, such as the command line's, over the file's.
 */
#include "unattended/answers.h"

#include <charconv>
#include <functional>
#include <system_error>
#include <vector>

#include "platform/base/blanks.h"
#include "platform/base/windows_case.h"
#include "platform/files/host_path_files.h"
#include "platform/files/ini_file.h"

namespace vk::unattended {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Blanks around the word are ignored and so is case: " OK " matches "ok".
bool SameWord(std::string_view text, std::string_view word) {
  return platform::EqualIgnoringCase(platform::TrimBlanks(text), word);
}

}  // namespace

// An unset optional leaves this one's value. Disks merge number by number, so a file's disk 3
// survives an override that names only disk 2.
void Answers::Override(const Answers& other) {
  if (other.target) target = other.target;
  if (other.type) type = other.type;
  if (other.components) components = other.components;
  if (other.group) group = other.group;
  if (other.space) space = other.space;
  if (other.restart) restart = other.restart;
  for (const auto& [disk, folder] : other.disks) disks[disk] = folder;
}

InstallTypeAnswer ParseInstallType(std::string_view text) {
  if (SameWord(text, "standard")) return InstallTypeAnswer::kStandard;
  if (SameWord(text, "minimal")) return InstallTypeAnswer::kMinimal;
  if (SameWord(text, "custom")) return InstallTypeAnswer::kCustom;
  if (SameWord(text, "medium")) return InstallTypeAnswer::kFromMedium;
  throw AnswersError("type " + Quoted(text) + " is none of standard, minimal, custom, medium");
}

ComponentSet ParseComponentList(std::string_view text) {
  // Example: "3, 1" sets entries 2 and 0. A duplicate just sets its entry again, while an empty
  // item ("1,,3" or a trailing comma) or "2x" is rejected.
  ComponentSet chosen{};
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = platform::TrimBlanks(rest.substr(0, comma));
    int number = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), number);
    if (item.empty() || error != std::errc() || end != item.data() + item.size() || number < 1 ||
        number > core::kOptionCount) {
      throw AnswersError("components " + Quoted(text) + ": " + Quoted(item) +
                         " is not a component number from 1 to " +
                         std::to_string(core::kOptionCount));
    }
    chosen[number - 1] = true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return chosen;
}

SpaceAnswer ParseSpaceAnswer(std::string_view text) {
  if (SameWord(text, "ok")) return SpaceAnswer::kOk;
  if (SameWord(text, "cancel")) return SpaceAnswer::kCancel;
  throw AnswersError("space " + Quoted(text) + " is neither ok nor cancel");
}

bool ParseRestartAnswer(std::string_view text) {
  if (SameWord(text, "yes")) return true;
  if (SameWord(text, "no")) return false;
  throw AnswersError("restart " + Quoted(text) + " is neither yes nor no");
}

Answers ReadAnswersFile(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code form does not throw; a missing path and a directory both give "no such file".
  if (!std::filesystem::is_regular_file(file, error))
    throw AnswersError("answers file " + file.string() + ": no such file");
  platform::HostPathFiles host;
  // The path is made absolute before the INI reader opens it through the host file functions.
  const platform::TIniFile ini(host.Files(), std::filesystem::absolute(file).string());
  const std::string where = "answers file " + file.string() + ": ";

  using Reader = std::function<void(Answers&, std::string_view)>;
  // Sections and keys are matched by their uppercased names, so [Choices] Target= reaches the same
  // reader as [choices] target=.
  const std::map<std::string, std::map<std::string, Reader>> keys = {
      {"CHOICES",
       {{"TARGET", [](Answers& a, std::string_view v) { a.target = std::string(v); }},
        {"TYPE", [](Answers& a, std::string_view v) { a.type = ParseInstallType(v); }},
        {"COMPONENTS",
         [](Answers& a, std::string_view v) { a.components = ParseComponentList(v); }},
        {"GROUP", [](Answers& a, std::string_view v) { a.group = std::string(v); }}}},
      {"QUESTIONS",
       {{"SPACE", [](Answers& a, std::string_view v) { a.space = ParseSpaceAnswer(v); }},
        {"RESTART", [](Answers& a, std::string_view v) { a.restart = ParseRestartAnswer(v); }}}},
  };

  Answers answers;
  for (const std::string& section : ini.ReadSections()) {
    const std::string folded = platform::UpperCase1252(section);
    for (const std::string& key : ini.ReadSection(section)) {
      const std::string place = where + "[" + section + "] " + key + ": ";
      const std::string value(platform::TrimBlanks(ini.ReadString(section, key, "")));
      // [disks] is not in the table: its keys must be whole disk numbers of 1 or more, and each
      // takes its trimmed folder as given.
      if (folded == "DISKS") {
        int disk = 0;
        const auto [end, failed] = std::from_chars(key.data(), key.data() + key.size(), disk);
        if (failed != std::errc() || end != key.data() + key.size() || disk < 1)
          throw AnswersError(place + "a disk is named by its number (2=/media/disk2)");
        if (value.empty()) throw AnswersError(place + "no folder given");
        answers.disks[disk] = value;
        continue;
      }
      const auto known = keys.find(folded);
      if (known == keys.end())
        throw AnswersError(where + "unknown section [" + section +
                           "] (known: [choices], [questions], [disks])");
      const auto reader = known->second.find(platform::UpperCase1252(key));
      if (reader == known->second.end()) throw AnswersError(place + "unknown key");
      // Values are trimmed first, so a key holding only blanks counts as empty.
      if (value.empty()) throw AnswersError(place + "no value given");
      // A parser's message is prefixed with the file, section and key, and stays on one line.
      try {
        reader->second(answers, value);
      } catch (const AnswersError& bad) {
        throw AnswersError(place + bad.what());
      }
    }
  }
  return answers;
}

// Shown by --help; its lines mirror the table in ReadAnswersFile.
const char* const kAnswersFileHelp =
    "The answers file (--answers) is an INI file:\n"
    "  [choices]\n"
    "  target=C:\\Applications\\Viewer   the target folder (default: what setup.inf proposes)\n"
    "  type=custom                     standard, minimal, custom or medium (run from the medium)\n"
    "  components=1,3                  the components to install (1 to 7); implies custom\n"
    "  group=Sample Viewer             the program group (default: what setup.inf proposes)\n"
    "  [questions]\n"
    "  space=ok                        the warning about too little space: ok or cancel\n"
    "  restart=no                      the question whether to restart at the end: yes or no\n"
    "  [disks]\n"
    "  2=/media/disk2                  the host folder holding disk 2's volume, and so on\n"
    "Options on the command line take the place of the file's keys.";

}  // namespace vk::unattended
