#pragma once
// Windows names on a host file system: Windows matches names without regard
// to case, so media from CDs and FAT disks are found in whatever case their
// names came.

#include <filesystem>
#include <optional>
#include <string_view>

namespace vk::platform {

// The host path of a Windows path relative to a host folder ("bin\app.exe",
// "/a/b"; "\" and "/" both separate). Each existing component is matched
// without regard to case (the exact name first, then the first match in
// name order); components that do not exist keep the case given. No value
// when ".." would leave the folder.
std::optional<std::filesystem::path> ResolveIgnoringCase(const std::filesystem::path& folder,
                                                         std::string_view relativePath);

}  // namespace vk::platform
