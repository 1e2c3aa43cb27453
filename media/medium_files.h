#pragma once
// The files that setup looks for beside itself, by the names it uses.

#include <string_view>

namespace vk::media {

inline constexpr std::string_view kDescriptionName = "setup.inf";
inline constexpr std::string_view kSetupProgramName = "setup";
// The uninstaller; compressed, an archive holding it as kUninstallerEntry.
inline constexpr std::string_view kUninstallerName = "uninst.ex_";
inline constexpr std::string_view kUninstallerEntry = "uninst32.ex_";
// The registry file that setup hands to the registry editor as it is.
inline constexpr std::string_view kRegistryFileName = "zsys.re_";

}  // namespace vk::media
