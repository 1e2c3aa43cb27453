/*
 * Sets up the demo product for the uninstall round-trip tests and undoes it afterwards.
 * PutDemoProduct fills an Installation with the demo's product and template files,
 * FurnishWhatTheDemoReplaces puts an older program and three registry strings on the machine, and
 * SnapshotOf records the machine for comparison. The round-trip test calls them in this order,
 * builds the medium, takes a snapshot, runs the installation, and calls RollBack, which runs the
 * silent uninstaller on the Installation's own context.
 */
#include "tests/uninstall/demo_installation.h"

#include <filesystem>
#include <sstream>

#include "platform/files/file_system.h"
#include "platform/registry/registry.h"
#include "platform/shell/services.h"
#include "tests/support/temporary_folder.h"
#include "uninstall/uninstaller_program.h"

namespace vk::testing {
namespace fs = std::filesystem;

namespace {

// REG_SZ data must carry its terminating zero, and the size counts it: "D:\\Viewer 0.9" is written
// as 14 bytes.
void SetString(platform::Registry& registry, platform::HKEY root, const std::string& key,
               const std::string& name, const std::string& text) {
  platform::HKEY handle{};
  registry.RegCreateKeyA(root, key, &handle);
  const std::string data = text + '\0';
  registry.RegSetValueExA(handle, name, 0, platform::REG_SZ, data.data(),
                          static_cast<std::uint32_t>(data.size()));
  registry.RegCloseKey(handle);
}

}  // namespace

void PutDemoProduct(Installation& installation) {
  const fs::path demo = fs::path(VK_SOURCE_DIR) / "demo";
  // Even times, which an archive's two-second times keep.
  std::int64_t modified = 1700000000;
  for (const auto& entry : fs::recursive_directory_iterator(demo / "product")) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = entry.path().lexically_relative(demo / "product");
    // Each file gets a distinct time two seconds after the previous one: the first 1700000002, the
    // second 1700000004.
    installation.PutProductFile(relative.generic_string(), ReadFile(entry.path()), modified += 2);
  }
  for (const auto& entry : fs::directory_iterator(demo / "template"))
    installation.PutTemplateFile(entry.path().filename().string(), ReadFile(entry.path()));
}

void FurnishWhatTheDemoReplaces(Installation& installation) {
  const fs::path program = installation.HostPath("C:\\Applications\\Viewer\\bin\\viewer.exe");
  WriteFile(program, "an older viewer\r\n");
  // Gives the older program a fixed file time, packed in the DOS date and time words, on the
  // machine's file system.
  installation.Test().Files().SetFileDosTime("C:\\Applications\\Viewer\\bin\\viewer.exe",
                                              (15 << 9) | (6 << 5) | 1, (12 << 11));
  platform::Registry& registry = installation.Context().registry;
  SetString(registry, platform::HKEY_CLASSES_ROOT, ".smv", "", "oldviewer.document");
  SetString(registry, platform::HKEY_CLASSES_ROOT, ".smv", "Content Type", "application/x-smv");
  SetString(registry, platform::HKEY_CURRENT_USER, "Software\\Sample\\Viewer", "Path", "D:\\Viewer 0.9");
}

MachineSnapshot SnapshotOf(Installation& installation) {
  return TakeSnapshot(installation.Test(), installation.Context().registry);
}

// Starts from the arguments a by-hand run would use; when the services record processes, the last
// recorded start of uninst-vk.exe replaces them.
Rollback RollBack(Installation& installation) {
  std::vector<std::string> arguments = {kDemoLog, "/silent"};
  if (auto* processes = installation.Context().services.RecordedProcesses()) {
    for (const auto& request : processes->Requests()) {
      if (request.program.filename() == "uninst-vk.exe") arguments = request.arguments;
    }
  }
  const uninstall::UninstallCommandLine line = uninstall::ParseUninstallCommandLine(arguments);
  Rollback rollback;
  // Only a silent command line that parses without error is run; anything else is reported and the
  // exit code stays -1.
  if (!line.silent || !line.error.empty()) {
    rollback.report = "not a silent uninstallation: " + line.error;
    return rollback;
  }
  std::ostringstream messages;
  // The uninstaller's messages are collected into the report, and its exit code is returned
  // together with them.
  rollback.exitCode = uninstall::RunSilentUninstall(installation.Context(), line.logArgument, messages);
  rollback.report = messages.str();
  return rollback;
}

}  // namespace vk::testing
