/*
 * Carries out the run's steps that change the system outside the target folder, each reading its
 * values from the description copy through RunContext. A registry or file change goes first
 * through run.undo, which records the prior state, and the string-value helpers skip a write whose
 * prior state could not be read. ImportRegistryFile uses the medium's registry file twice: it
 * previews each change for the undo records, then hands the file to regedit. RegisterExtensions
 * and RegisterSystemKeys walk numbered entries of their sections and write what they made to the
 * uninstall log.
 */
#include "install/system_registration.h"

#include <chrono>
#include <random>

#include "compress/archive_exceptions.h"
#include "compress/archiver.h"
#include "core/installed_software.h"
#include "core/numbered_key.h"
#include "install/gauge_values.h"
#include "install/reg_import_preview.h"
#include "install/undo_recorder.h"
#include "install/uninstall_log.h"
#include "platform/base/windows_path.h"
#include "platform/files/ini_file.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/shell/services.h"

namespace vk::install {
namespace {

using platform::HKEY;
using platform::REG_SZ;

// The number passed as total to the walk of [extensions] or [extensions_run] when the section has
// no total value.
constexpr std::int32_t kDefaultExtensionTotal = 150;
constexpr std::string_view kUninstallerOnMedium = "uninst.ex_";
constexpr std::string_view kUninstallerEntry = "uninst32.ex_";
constexpr std::string_view kRegistryFile = "zsys.re_";

// A REG_SZ value as the store keeps it: the text and its terminating zero.
platform::RegistryValue StringValue(std::string_view text) {
  // The zero is appended so the recorded new value has the same bytes as the write, which passes
  // the text with its terminator; "ab" becomes three bytes.
  std::string data(text);
  data += '\0';
  return platform::RegistryValue{REG_SZ, std::move(data)};
}

// The default value of subKey below root, with its old state recorded.
void SetDefaultValue(RunContext& run, HKEY root, HKEY opened, const std::string& subKey,
                     const std::string& text) {
  // A false return means the old value could not be read, and a value that could not be put back
  // is not written.
  if (!run.undo.BeforeSettingValue(root, subKey, "", StringValue(text))) return;
  run.program.registry.RegSetValueA(opened, subKey, REG_SZ, text);
}

// A named string value of an open key, with its old state recorded.
void SetStringValue(RunContext& run, HKEY root, const std::string& keyPath, HKEY opened,
                    const std::string& name, const std::string& text) {
  // Same rule as for default values; the length passed counts the terminating zero, so "ab" is
  // written as 3 bytes.
  if (!run.undo.BeforeSettingValue(root, keyPath, name, StringValue(text))) return;
  run.program.registry.RegSetValueExA(opened, name, 0, REG_SZ, text.c_str(),
                                      static_cast<std::uint32_t>(text.size() + 1));
}

// The drive of the running program: "D:", a network path's server and
// share, or nothing.
std::string ProgramDrive(const RunContext& run) {
  return std::string(platform::DrivePart(run.program.machine.ProgramPath()));
}

// A component number of setup.inf as text: "1" to "7", or nothing.
bool IsComponentText(std::string_view text) {
  // Only one character counts: "1" up to the digit core::kOptionCount qualifies, while "10", "0"
  // or an empty text does not.
  return text.size() == 1 && text[0] >= '1' && text[0] - '0' <= core::kOptionCount;
}

// The program that opens a file type of a normal installation: the file
// f of component o in its folder; a component outside 1 to 7 belongs to
// no installed component, and only the target folder remains.
std::string ExtensionProgram(const RunContext& run, std::int32_t n) {
  const platform::TIniFile& description = run.Description();
  const std::string number = std::to_string(n);
  // Trace for n = 3 with o3=2 and f3=5: [Option_2] d5 names a folder number, say 1, the folder is
  // [directories] d2_1 and the file is [Option_2] f5.
  const std::string o = description.ReadString("extensions", "o" + number, "");
  const std::string f = description.ReadString("extensions", "f" + number, "");
  std::string folder;
  std::string file;
  if (IsComponentText(o)) {
    const std::string section = "Option_" + o;
    const std::string d = description.ReadString(section, "d" + f, "");
    folder = description.ReadString("directories", "d" + o + "_" + d, "");
    file = description.ReadString(section, "f" + f, "");
  }
  // With no component both parts are empty, and the result is the target folder followed by a
  // single backslash.
  return run.state.TargetFolder + folder + "\\" + file;
}

}  // namespace

void InstallUninstaller(RunContext& run) {
  core::SetupState& state = run.state;
  platform::FileSystem& files = run.program.files;
  // An uninstaller already there stays, whatever its version.
  if (files.FileExists(state.Run.UninstallerPath)) return;
  const std::string source = state.SourceFolder + std::string(kUninstallerOnMedium);
  // In compression mode 1 the medium's file is first copied to compress.tmp and expanded from
  // there as the archive entry uninst32.ex_; otherwise it is copied straight to UninstallerPath.
  if (state.Description.CompressionMode == 1) {
    run.undo.BeforeWritingFile(state.Run.CompressTmpPath);
    files.CopyFile(source, state.Run.CompressTmpPath, platform::ExistingTarget::kReplace);
    // These fields are set before ExpandFile runs, so during the expansion the run state already
    // tells that the uninstaller is being expanded and under which entry name.
    state.Run.ExpandingUninstaller = true;
    state.Run.CurrentEntryName = std::string(kUninstallerEntry);
    // Recorded before the file is written; since no uninstaller existed, the record is one of a
    // created file.
    run.undo.BeforeWritingFile(state.Run.UninstallerPath);
    run.archiver.ExpandFile(state.Run.CurrentEntryName, state.Run.CompressTmpPath);
  } else {
    run.undo.BeforeWritingFile(state.Run.UninstallerPath);
    files.CopyFile(source, state.Run.UninstallerPath, platform::ExistingTarget::kReplace);
  }
}

void ImportRegistryFile(RunContext& run) {
  platform::FileSystem& files = run.program.files;
  const std::string path = run.state.SourceFolder + std::string(kRegistryFile);
  // A medium without the registry file skips the step without a message.
  if (!files.FileExists(path)) return;

  // What the import will change is recorded before it starts: the file is
  // read here with the same reader the registry editor uses.
  std::string bytes;
  {
    auto file = files.OpenFile(path, platform::FileAccess::kRead,
                               platform::FileCreation::kOpenExisting);
    if (!file) throw compress::EInOutError(files.GetLastError());
    // The whole file is gathered in 64 KiB reads until a read returns zero bytes; a failed open or
    // read raises EInOutError before anything is recorded or started.
    char buffer[65536];
    for (;;) {
      std::size_t done = 0;
      if (!file->Read(buffer, sizeof buffer, done)) throw compress::EInOutError(files.GetLastError());
      if (done == 0) break;
      bytes.append(buffer, done);
    }
  }
  // Each previewed change maps to one undo call, in the file's order; a deleted value is recorded
  // as set to std::nullopt, and the results of BeforeSettingValue are not checked, so the import
  // goes ahead either way.
  for (const RegistryChange& change : PreviewRegImport(bytes)) {
    switch (change.kind) {
      case RegistryChange::Kind::kCreateKey:
        run.undo.BeforeCreatingKey(change.root, change.key);
        break;
      case RegistryChange::Kind::kSetValue:
        run.undo.BeforeSettingValue(change.root, change.key, change.valueName, change.value);
        break;
      case RegistryChange::Kind::kDeleteValue:
        run.undo.BeforeSettingValue(change.root, change.key, change.valueName, std::nullopt);
        break;
      case RegistryChange::Kind::kDeleteTree:
        run.undo.BeforeDeletingTree(change.root, change.key);
        break;
    }
  }
  run.program.services.WinExec("regedit " + path, platform::SW_SHOWNORMAL);
}

StepEnd RegisterExtensions(RunContext& run, std::int32_t& count) {
  const platform::TIniFile& description = run.Description();
  const bool fromMedium = run.state.Choices.RunFromMedium;
  const std::string section = fromMedium ? "extensions_run" : "extensions";
  platform::Registry& registry = run.program.registry;
  // count is zeroed first, so a return before the loop leaves the caller writing a total of 0.
  count = 0;
  // If HKEY_CLASSES_ROOT cannot be opened, the step ends as completed, with no message and nothing
  // registered.
  HKEY classes{};
  if (registry.RegCreateKeyA(platform::HKEY_CLASSES_ROOT, "", &classes) != platform::ERROR_SUCCESS)
    return StepEnd::kCompleted;
  const std::int32_t total = description.ReadInteger(section, "total", kDefaultExtensionTotal);
  const auto eKeys = [](std::string_view key) { return core::NumberAfter(key, "e"); };
  for (std::int32_t n : core::NumbersToWalk(description, section, total, eKeys)) {
    if (!fromMedium) run.dialog.SetStepText(run.Text(23));
    const std::string number = std::to_string(n);
    // "_" stands for a missing entry: the number registers nothing but still moves the gauge and
    // gets a stop check.
    const std::string ext = description.ReadString(section, "e" + number, "_");
    if (ext != "_") {
      // count numbers only the extensions registered, so with e1 and e3 present and e2 missing
      // they are logged as entries 1 and 2.
      ++count;
      run.log.WriteCountedEntry(CountedSection::kExtensions, count, ext);
      // For ext "txt", .txt points to txtautofile, whose default value is the type's name from
      // n<n>, read from [extensions] even when running from the medium.
      const std::string typeClass = ext + "autofile";
      SetDefaultValue(run, platform::HKEY_CLASSES_ROOT, classes, "." + ext, typeClass);
      SetDefaultValue(run, platform::HKEY_CLASSES_ROOT, classes, typeClass,
                      description.ReadString("extensions", "n" + number, ""));
      std::string program;
      bool opens = true;
      // Running from the medium, the program is v<n> of [extensions_run] after the running
      // program's drive, e.g. "D:" + "\view.exe"; a missing v<n> leaves the type with no icon or
      // open command.
      if (fromMedium) {
        const std::string v = description.ReadString("extensions_run", "v" + number, "_");
        opens = v != "_";
        program = ProgramDrive(run) + v;
      } else {
        program = ExtensionProgram(run, n);
      }
      if (opens) {
        SetDefaultValue(run, platform::HKEY_CLASSES_ROOT, classes, typeClass + "\\DefaultIcon",
                        program + ",1");
        SetDefaultValue(run, platform::HKEY_CLASSES_ROOT, classes,
                        typeClass + "\\shell\\open\\command", program + " %1");
      }
    }
    // The overall gauge shows 100 for every entry when running from the medium and 98 in a normal
    // installation.
    if (fromMedium) {
      run.dialog.SetStepProgress(PercentOfTotalAndATenth(n, total));
      run.dialog.SetOverallProgress(100);
    } else {
      run.dialog.SetStepProgress(PercentOf(n, total));
      run.dialog.SetOverallProgress(98);
    }
    // Ending here leaves count at the extensions registered so far.
    if (run.dialog.StopCheck()) return StepEnd::kPassEnded;
  }
  return StepEnd::kCompleted;
}

void RegisterSystemKeys(RunContext& run) {
  const platform::TIniFile& description = run.Description();
  platform::Registry& registry = run.program.registry;
  // The logged total is 0 when the description has none, although the walk then uses 2.
  run.log.WriteBool("sysreg", "remove", description.ReadBool("sysreg", "remove", true));
  run.log.WriteInteger("sysreg", "total", description.ReadInteger("sysreg", "total", 0));
  // Without a total, entries 1 and 2 are still made.
  const std::int32_t total = description.ReadInteger("sysreg", "total", 2);
  const auto kKeys = [](std::string_view key) { return core::NumberAfter(key, "k"); };
  for (std::int32_t n : core::NumbersToWalk(description, "sysreg", total, kKeys)) {
    const std::string number = std::to_string(n);
    const std::int32_t code = description.ReadInteger("sysreg", "k" + number, 0);
    const auto root = core::RootFromCode(code);
    // A code that RootFromCode does not map skips the entry without logging it.
    if (!root) continue;
    const std::string path = description.ReadString("sysreg", "p" + number, "");
    run.undo.BeforeCreatingKey(*root, path);
    HKEY key{};
    // A key that cannot be created is skipped and not logged, so the log lists only keys that were
    // opened.
    if (registry.RegCreateKeyA(*root, path, &key) != platform::ERROR_SUCCESS) continue;
    const std::string data = description.ReadString("sysreg", "b" + number, "");
    // Only a nonempty b<n> writes a value, named by e<n>; an entry without b<n> just creates the
    // key.
    if (!data.empty()) {
      SetStringValue(run, *root, path, key, description.ReadString("sysreg", "e" + number, ""),
                     data);
    }
    registry.RegCloseKey(key);
    run.log.WriteInteger("sysreg", "k" + number, code);
    run.log.WriteString("sysreg", "p" + number, path);
  }
}

void WriteUninstallEntry(RunContext& run) {
  const platform::TIniFile& description = run.Description();
  // The name falls back from [software] name to prggrp to the first title line, "_" marking a
  // missing entry; only an empty title line leads to a random name.
  std::string name = description.ReadString("software", "name", "_");
  if (name == "_") name = description.ReadString("software", "prggrp", "_");
  if (name == "_") name = run.state.Description.TitleLines[0];
  if (name.empty()) {
    // Seeded from the clock, giving "vmk-" and a number from 0 to 99998, e.g. "vmk-4217".
    std::mt19937 generator(static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    name = "vmk-" + std::to_string(std::uniform_int_distribution<int>(0, 99998)(generator));
  }
  // The name is the last part of the key below core::kUninstallKeyPath in HKEY_LOCAL_MACHINE, so
  // two products of the same name share one entry.
  const std::string path = std::string(core::kUninstallKeyPath) + "\\" + name;
  run.undo.BeforeCreatingKey(platform::HKEY_LOCAL_MACHINE, path);
  platform::Registry& registry = run.program.registry;
  HKEY key{};
  if (registry.RegCreateKeyA(platform::HKEY_LOCAL_MACHINE, path, &key) != platform::ERROR_SUCCESS)
    return;
  SetStringValue(run, platform::HKEY_LOCAL_MACHINE, path, key, "DisplayName", name);
  // The command line is the uninstaller path, a space, and the path of the log file in the target
  // folder's setup folder.
  SetStringValue(run, platform::HKEY_LOCAL_MACHINE, path, key, "UninstallString",
                 run.state.Run.UninstallerPath + " " + run.state.TargetFolder + "\\setup\\" +
                     std::string(kLogFileName));
  registry.RegCloseKey(key);
}

}  // namespace vk::install
