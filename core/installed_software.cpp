/*
 * Reads the machine's uninstall entries from the registry and takes an UninstallString apart into
 * its program and arguments. ListInstalledSoftware opens the uninstall key and lists its subkeys.
 * It then opens each subkey in turn, reads its two values through ReadString, and closes it before
 * the next one. Subkeys that fail to open are skipped, and the list key is closed at the end.
 */
#include "core/installed_software.h"

#include "platform/base/blanks.h"
#include "platform/registry/registry.h"

namespace vk::core {
namespace {

using platform::TrimBlanks;

std::string ReadString(platform::Registry& registry, platform::HKEY key, std::string_view name) {
  platform::RegistryValue value;
  // A missing value, or one whose type is neither REG_SZ nor REG_EXPAND_SZ, reads as empty.
  // Expandable strings come back unexpanded.
  if (registry.RegQueryValueExA(key, name, &value) != platform::ERROR_SUCCESS) return {};
  if (value.type != platform::REG_SZ && value.type != platform::REG_EXPAND_SZ) return {};
  return StringValueText(value.data);
}

}  // namespace

std::string StringValueText(std::string_view data) {
  // The text ends at the first zero byte; data without one is taken whole.
  const auto end = data.find('\0');
  return std::string(end == std::string_view::npos ? data : data.substr(0, end));
}

UninstallCommand SplitUninstallCommand(std::string_view commandLine) {
  std::string_view line = TrimBlanks(commandLine);
  UninstallCommand command;
  // A quoted program ends at the next quote. With no closing quote, the rest of the line is the
  // program and no arguments remain.
  if (!line.empty() && line.front() == '"') {
    const auto close = line.find('"', 1);
    command.program = std::string(line.substr(1, close == std::string_view::npos ? close : close - 1));
    line = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
  } else {
    // Unquoted, the program runs to the first blank or tab: "uninst.exe C:\Logs\my log.txt" gives
    // program "uninst.exe" and arguments "C:\Logs\my log.txt".
    const auto blank = line.find_first_of(" \t");
    command.program = std::string(line.substr(0, blank));
    line = blank == std::string_view::npos ? std::string_view() : line.substr(blank);
  }
  line = TrimBlanks(line);
  // One pair of quotes around the whole rest is dropped, so a quoted log path with blanks comes
  // back bare.
  if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
  command.arguments = std::string(line);
  return command;
}

std::vector<InstalledProduct> ListInstalledSoftware(platform::Registry& registry) {
  std::vector<InstalledProduct> products;
  platform::HKEY list{};
  if (registry.RegOpenKeyA(platform::HKEY_LOCAL_MACHINE, kUninstallKeyPath, &list) !=
      platform::ERROR_SUCCESS) {
    // Without the uninstall key, the list is empty.
    return products;
  }
  std::vector<std::string> names;
  registry.EnumerateSubKeys(list, &names);
  for (const std::string& name : names) {
    platform::HKEY entry{};
    if (registry.RegOpenKeyA(list, name, &entry) != platform::ERROR_SUCCESS) continue;
    products.push_back({.keyName = name,
                        .displayName = ReadString(registry, entry, "DisplayName"),
                        .uninstallString = ReadString(registry, entry, "UninstallString")});
    registry.RegCloseKey(entry);
  }
  registry.RegCloseKey(list);
  return products;
}

}  // namespace vk::core
