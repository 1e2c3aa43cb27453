/*
 * Writes uninst.log through a TIniFile pointer that the setup state owns. Open replaces that
 * pointer, and Close empties it before flushing. Every write goes through File(), which raises
 * std::logic_error on a closed log instead of dropping the write. WriteCountedEntry pairs each
 * numbered entry with its section's total. WriteLogHeader opens the log, so it must run before
 * WriteLogIdentity, whose writes would otherwise raise std::logic_error.
 */
#include "install/uninstall_log.h"

#include <stdexcept>

#include "core/setup_state.h"
#include "core/undo_record.h"

namespace vk::install {
namespace {

constexpr std::string_view kImportantSection = "important!";
constexpr std::string_view kUninstallSection = "uninstall";
constexpr std::string_view kLanguageSection = "language";

// The notice's first word names the installer, as the uninstaller expects.
constexpr std::string_view kBanner = "velmor-kit uninstall log, written by setup";

}  // namespace

// These names also supply each entry's key letter in WriteCountedEntry: f, d and e.
std::string_view SectionName(CountedSection section) {
  switch (section) {
    case CountedSection::kFiles: return "files";
    case CountedSection::kDirectories: return "directories";
    case CountedSection::kExtensions: return "extensions";
  }
  return {};
}

void UninstallLog::Open(platform::FileSystem& files, const std::string& path) {
  file_ = std::make_unique<platform::TIniFile>(files, path);
}

void UninstallLog::Close() {
  if (!file_) return;
  // The pointer is moved out before UpdateFile, so the log counts as closed even when the flush
  // raises; the moved-out file is destroyed when the call ends either way.
  std::unique_ptr<platform::TIniFile> file = std::move(file_);
  file->UpdateFile();
}

platform::TIniFile& UninstallLog::File() {
  if (!file_) throw std::logic_error("the uninstall log is written after it was closed");
  return *file_;
}

void UninstallLog::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  File().WriteString(section, key, value);
}

void UninstallLog::WriteInteger(std::string_view section, std::string_view key,
                                std::int32_t value) {
  File().WriteInteger(section, key, value);
}

void UninstallLog::WriteBool(std::string_view section, std::string_view key, bool value) {
  File().WriteBool(section, key, value);
}

void UninstallLog::WriteCountedEntry(CountedSection section, std::int32_t number,
                                     std::string_view value) {
  const std::string_view name = SectionName(section);
  // The key is the section's first letter and the number: entry 7 of [files] is f7, and then total
  // becomes 7. The total is the number itself, not a count kept here, so the caller's numbering
  // decides it.
  WriteString(name, std::string(1, name.front()) + std::to_string(number), value);
  WriteInteger(name, "total", number);
}

void UninstallLog::WriteStamp(std::int32_t fileNumber, const platform::FileStamp& stamp) {
  // The f<n> key uses the same number as the [files] entry it stamps.
  WriteString(core::kStampsSection, "f" + std::to_string(fileNumber), core::FormatFileStamp(stamp));
}

void WriteLogHeader(UninstallLog& log, platform::FileSystem& files, const std::string& path,
                    const platform::TIniFile& description) {
  log.Open(files, path);
  // The notice sits under the keys c, i1 and i2 of [important!].
  log.WriteString(kImportantSection, "c", kBanner);
  log.WriteString(kImportantSection, "i1",
                  "This file is needed to uninstall software " +
                      description.ReadString("software", "name", "[unknown]"));
  log.WriteString(kImportantSection, "i2", "Do not change something manually in this file!");
}

void WriteLogIdentity(UninstallLog& log, const platform::TIniFile& description,
                      const core::SetupState& state) {
  // A key missing from the description is written as _.
  for (std::string_view key : {"versionname", "version", "subversion"}) {
    log.WriteString(kUninstallSection, key, description.ReadString("velmor-kit", key, "_"));
  }
  // The uninstaller's texts are copied as they stand, and a missing one is written empty.
  for (std::string_view key : {"l11", "l15", "l10", "l55", "l56", "l57", "l58", "l59", "l60"}) {
    log.WriteString(kLanguageSection, key, description.ReadString("language", key, ""));
  }
  std::string name = description.ReadString("software", "name", "_");
  if (name == "_") name = state.Description.TitleLines[0];
  if (name.empty()) name = state.Description.Texts[10];
  log.WriteString(kUninstallSection, "name", name);
  log.WriteString(kUninstallSection, "language", state.Description.LanguageName);
  log.WriteString(kUninstallSection, "directory", state.TargetFolder);
}

}  // namespace vk::install
