/*
 * Helpers for tests on a machine holding a sample product. InstallProduct lays the product down by
 * hand, and UninstallSilently runs the silent uninstaller and collects its messages. The remaining
 * helpers write and read files through the machine's file functions and strings through its
 * registry, and LinesWith filters collected lines by substring.
 */
#include "tests/support/product_machine.h"

#include <sstream>

#include <gtest/gtest.h>

#include "core/installed_software.h"
#include "platform/files/file_system.h"
#include "platform/registry/registry.h"
#include "uninstall/uninstaller_program.h"

namespace vk::testing {

// Every step runs between hand.Begin and hand.Complete, in the order given.
void ProductMachine::InstallProduct(HandInstallation& hand) {
  hand.Begin();
  hand.AddFolder("\\bin\\");
  hand.AddFolder("\\samples\\more\\");
  hand.AddFile("\\bin\\viewer.exe", "MZ the viewer program\n");
  hand.AddFile("\\notes.txt", "Notes on the viewer.\r\n");
  hand.AddFile("\\samples\\more\\sample3.smv", "SMV sample three\n");
  hand.AddFileType("smv", "\\bin\\viewer.exe");
  hand.AddGroup("Sample Viewer", {{"\\bin\\viewer.exe", "Sample Viewer"}});
  hand.AddSystemValue(2, "Software\\Sample\\Viewer", "Path", kTarget);
  hand.AddUninstallEntry();
  hand.Complete();
}

// Messages are split at newlines into one vector entry per line and returned with the exit code.
SilentRun ProductMachine::UninstallSilently(const std::string& log) {
  std::ostringstream messages;
  SilentRun run;
  run.exitCode = uninstall::RunSilentUninstall(Context(), log, messages);
  std::istringstream lines(messages.str());
  for (std::string line; std::getline(lines, line);) run.messages.push_back(line);
  return run;
}

void ProductMachine::WriteMachineFile(const std::string& path, const std::string& bytes) {
  const auto slash = path.rfind('\\');
  Files().CreateDirectories(path.substr(0, slash));
  auto file = Files().OpenFile(path, platform::FileAccess::kWrite, platform::FileCreation::kCreateAlways);
  // ASSERT_TRUE returns only from this helper, so after a failed write the calling test goes on
  // unless it checks for fatal failures.
  ASSERT_TRUE(file && file->Write(bytes.data(), bytes.size())) << path;
}

std::string ProductMachine::ReadMachineFile(const std::string& path) {
  auto file = Files().OpenFile(path, platform::FileAccess::kRead, platform::FileCreation::kOpenExisting);
  if (!file) return "(missing)";
  // Makes a single Read of at most 65536 bytes, so a longer file comes back cut to that length.
  std::string bytes(1 << 16, '\0');
  std::size_t done = 0;
  file->Read(bytes.data(), bytes.size(), done);
  bytes.resize(done);
  return bytes;
}

void ProductMachine::SetString(platform::HKEY root, const std::string& key, const std::string& name,
                                 const std::string& text) {
  platform::HKEY handle{};
  ASSERT_EQ(Registry().RegCreateKeyA(root, key, &handle), platform::ERROR_SUCCESS);
  // The terminating NUL is part of both the data and its size.
  const std::string data = text + '\0';
  Registry().RegSetValueExA(handle, name, 0, platform::REG_SZ, data.data(),
                            static_cast<std::uint32_t>(data.size()));
  Registry().RegCloseKey(handle);
}

std::string ProductMachine::StringValue(platform::HKEY root, const std::string& key,
                                          const std::string& name) {
  platform::HKEY handle{};
  // A missing key and a missing value both give "(none)".
  if (Registry().RegOpenKeyA(root, key, &handle) != platform::ERROR_SUCCESS) return "(none)";
  platform::RegistryValue value;
  const bool found = Registry().RegQueryValueExA(handle, name, &value) == platform::ERROR_SUCCESS;
  Registry().RegCloseKey(handle);
  return found ? core::StringValueText(value.data) : "(none)";
}

// Keeps the matching lines in their original order; the test is a plain substring search.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace vk::testing
