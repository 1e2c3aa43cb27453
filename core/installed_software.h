#pragma once
// The machine's list of installed software: one key per product under
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall,
// with the values DisplayName and UninstallString. The installation run
// writes a product's entry; the uninstaller finds it by its
// UninstallString, which names the product's uninstall log; vk lists them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk::platform {
class Registry;
}

namespace vk::core {

inline constexpr std::string_view kUninstallKeyPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// An UninstallString taken apart: the program and the rest of the line,
// which for the installer's entries is the log's path (unquoted, and it
// may hold blanks).
struct UninstallCommand {
  std::string program;
  std::string arguments;
};
UninstallCommand SplitUninstallCommand(std::string_view commandLine);

struct InstalledProduct {
  std::string keyName;  // the entry's key below kUninstallKeyPath
  std::string displayName;
  std::string uninstallString;
};

// Every entry, in the registry's order of key names; values that are
// missing or not strings read as empty.
std::vector<InstalledProduct> ListInstalledSoftware(platform::Registry& registry);

// A REG_SZ value's text without its terminating zero.
std::string StringValueText(std::string_view data);

}  // namespace vk::core
