/*
 * Reads an uninstall log whole into an InstallationLog. The file is opened directly first so that
 * a missing or unreadable one gives an error. It is then read through the INI access: the banner
 * and format version are checked before any data section, and the numbered sections, stamps,
 * system keys, texts and undo records follow. Numbered reads walk the keys present and filter them
 * by number.
 */
#include "uninstall/installation_log.h"

#include <algorithm>

#include "core/numbered_key.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_error.h"
#include "platform/files/file_system.h"
#include "platform/files/ini_file.h"

namespace vk::uninstall {
namespace {

using platform::TIniFile;

// The number of a key written exactly as prefix + N (no leading zero, as the
// run writes them); 0 for any other key.
std::int32_t EntryNumber(std::string_view key, std::string_view prefix) {
  // With prefix "f", "f12" gives 12 while "f012", "f0" and "fx" give 0; "f012" fails because no
  // number prints as "012".
  const std::int32_t number = core::NumberAfter(key, prefix);
  if (number <= 0 || key.substr(prefix.size()) != std::to_string(number)) return 0;
  return number;
}

// The entries prefix<n> of a section for n = 1..bound that exist, in number
// order. Only the keys present are visited, whatever the bound.
std::vector<NumberedEntry> ReadEntries(const TIniFile& log, std::string_view section,
                                       std::string_view prefix, std::int32_t bound) {
  std::vector<NumberedEntry> entries;
  for (const std::string& key : log.ReadSection(section)) {
    const std::int32_t number = EntryNumber(key, prefix);
    if (number > 0 && number <= bound)
      entries.push_back({number, log.ReadString(section, key, "")});
  }
  // The sort is stable, so among repeats the key ReadSection listed first stays first and is the
  // one unique keeps.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.number < b.number; });
  // A repeated key counts once; the first one wins, as in every read.
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& a, const auto& b) { return a.number == b.number; }),
                entries.end());
  return entries;
}

std::vector<NumberedEntry> ReadCountedEntries(const TIniFile& log, std::string_view section,
                                              std::string_view prefix) {
  // A missing total reads as 0, so the section then yields no entries whatever keys it holds.
  return ReadEntries(log, section, prefix, log.ReadInteger(section, "total", 0));
}

UninstallTexts ReadTexts(const TIniFile& log) {
  auto text = [&](std::string_view key) { return log.ReadString("language", key, ""); };
  return UninstallTexts{.cancel = text("l11"),
                        .terminate = text("l15"),
                        .wait = text("l10"),
                        .title = text("l55"),
                        .question = text("l56"),
                        .removing = text("l57"),
                        .removed = text("l58"),
                        .partlyRemoved = text("l59"),
                        .remove = text("l60")};
}

std::vector<SystemKey> ReadSystemKeys(const TIniFile& log) {
  // k<n> holds the root's code and p<n> the path under the same number; a missing p<n> gives an
  // empty path, which RemoveSystemKey refuses.
  const std::int32_t total = log.ReadInteger("sysreg", "total", 0);
  std::vector<SystemKey> keys;
  for (const NumberedEntry& root : ReadEntries(log, "sysreg", "k", total)) {
    SystemKey key;
    key.number = root.number;
    key.root = core::RootFromCode(platform::ParseIniInteger(root.value, 0));
    key.path = log.ReadString("sysreg", "p" + std::to_string(root.number), "");
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace

LogReadResult ReadInstallationLog(platform::FileSystem& files, const std::string& path) {
  LogReadResult result;
  // The INI access reads a missing or unreadable file as empty; the
  // uninstaller must tell those apart from a log with nothing in it.
  if (!files.OpenFile(path, platform::FileAccess::kRead, platform::FileCreation::kOpenExisting)) {
    result.error = "cannot read the uninstall log " + path + ": " +
                   platform::WindowsErrorText(files.GetLastError());
    return result;
  }
  TIniFile ini(files, path);
  // The banner is checked before the version so that any other INI file gets its own message.
  const std::string banner = ini.ReadString("important!", "c", "");
  if (!banner.starts_with("velmor-kit")) {
    result.error = path + " is not an uninstall log of velmor-kit";
    return result;
  }
  InstallationLog log;
  log.path = path;
  log.version = ini.ReadString("uninstall", "version", "");
  // A log without a version is read as the current format; only a different non-empty version is
  // refused.
  if (!log.version.empty() && log.version != kLogFormatVersion) {
    result.error = path + " was written by another version of the installer (version " +
                   log.version + "); it is not read";
    return result;
  }
  log.productName = ini.ReadString("uninstall", "name", "");
  log.directory = ini.ReadString("uninstall", "directory", "");
  // An absent key leaves programGroup empty, and a present but blank one gives an empty string;
  // RemoveProgramGroup skips both.
  if (ini.ValueExists("uninstall", "prggrp")) log.programGroup = ini.ReadString("uninstall", "prggrp", "");
  log.files = ReadCountedEntries(ini, "files", "f");
  log.directories = ReadCountedEntries(ini, "directories", "d");
  log.extensions = ReadCountedEntries(ini, "extensions", "e");
  // Stamps are bounded by the highest file number read, not by a total of their own: with files f1
  // and f3 only stamps f1 to f3 are kept, and stamps that do not parse are dropped.
  const std::int32_t lastFile = log.files.empty() ? 0 : log.files.back().number;
  for (const NumberedEntry& stamp : ReadEntries(ini, core::kStampsSection, "f", lastFile)) {
    if (auto parsed = core::ParseFileStamp(stamp.value)) log.stamps[stamp.number] = *parsed;
  }
  // System keys are removed unless the log says otherwise.
  log.removeSystemKeys = ini.ReadBool("sysreg", "remove", true);
  log.systemKeys = ReadSystemKeys(ini);
  log.texts = ReadTexts(ini);
  log.undo = core::ReadUndoRecords(ini);
  result.log = std::move(log);
  return result;
}

}  // namespace vk::uninstall
