#pragma once
// UninstallLog: the writer of uninst.log in the target's setup folder, the
// record of everything the installation made, which the uninstaller reads
// (after an abort with " /silent", to roll the run back).
//
// Sections in file order: [important!] (a notice), [files], [directories]
// and [extensions] (each a total and numbered entries relative to the
// target folder), [uninstall] (identity, target folder, program group),
// [language] (texts for the uninstaller), [sysreg] (the registry keys made
// from setup.inf). The run adds [undo] and [stamps] (core/undo_record.h)
// for a rollback that puts back what the run replaced.
//
// Every write is on disk when it returns, so a run that stops anywhere
// leaves a log that counts all it made: a numbered entry is followed at
// once by its section's total.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/files/ini_file.h"

namespace vk::core {
struct SetupState;
}

namespace vk::install {

inline constexpr std::string_view kLogFileName = "uninst.log";

// The sections whose numbered entries are counted by a total.
enum class CountedSection { kFiles, kDirectories, kExtensions };
// "files", "directories", "extensions".
std::string_view SectionName(CountedSection section);

class UninstallLog {
 public:
  // Writes into the run's open log, which lives in file (the setup state's
  // Files.Log), so that the abort dialog can close it.
  explicit UninstallLog(std::unique_ptr<platform::TIniFile>& file) : file_(file) {}

  // Binds the log to path; the file is created by the first write.
  void Open(platform::FileSystem& files, const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // Writes what is left to write (a compact copy) and closes; raises
  // EIniFileError, and the log is closed all the same.
  void Close();

  // Raise EIniFileError when the write fails; writing to a closed log is a
  // fault of the program (std::logic_error).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Entry number of a counted section (f<n>, d<n> or e<n>), then the
  // section's total := number.
  void WriteCountedEntry(CountedSection section, std::int32_t number, std::string_view value);
  // [stamps] f<number>: the size and time of the installed file, once it
  // is complete.
  void WriteStamp(std::int32_t fileNumber, const platform::FileStamp& stamp);

  platform::TIniFile& File();

 private:
  std::unique_ptr<platform::TIniFile>& file_;
};

// Opens the log at path and writes [important!]: the notice, naming the
// product by [software] name of the description copy.
void WriteLogHeader(UninstallLog& log, platform::FileSystem& files, const std::string& path,
                    const platform::TIniFile& description);

// Writes the product's identity and the uninstaller's texts, in this
// order: [uninstall] versionname, version, subversion; [language] l11,
// l15, l10, l55 to l60; [uninstall] name, language, directory.
void WriteLogIdentity(UninstallLog& log, const platform::TIniFile& description,
                      const core::SetupState& state);

}  // namespace vk::install
