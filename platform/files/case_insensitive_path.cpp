#include "platform/files/case_insensitive_path.h"

#include <dirent.h>

#include <string>
#include <system_error>
#include <vector>

#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"

namespace vk::platform {
namespace fs = std::filesystem;

namespace {

// The components of a path without empty or "." parts; ".." takes one
// back. No value when ".." would leave the start.
std::optional<std::vector<std::string>> Components(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string_view part : PathParts(path, PathSeparators::kBackslashSlash)) {
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
  }
  return parts;
}

// The first entry of folder in name order that equals name without regard
// to case, or no value. The folder is read with readdir directly: a new file
// looks through its whole folder, and building a path object per entry
// would cost more than the look itself.
std::optional<std::string> FindIgnoringCase(const fs::path& folder, const std::string& name) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    if (EqualIgnoringCase(FromUtf8(entryName), name) && (!best || entryName < *best)) {
      best.emplace(entryName);
    }
  }
  ::closedir(directory);
  return best;
}

// The name in folder that equals name without regard to case: the exact
// name when it exists (unless the caller knows it does not), else the first
// such entry in name order, else name itself (a new name keeps the case
// given).
fs::path ResolveComponent(const fs::path& folder, const std::string& name, bool exactMissing) {
  fs::path exact = folder / ToUtf8(name);
  std::error_code error;
  if (!exactMissing && fs::symlink_status(exact, error).type() != fs::file_type::not_found) {
    return exact;
  }
  const std::optional<std::string> match = FindIgnoringCase(folder, name);
  return match ? folder / *match : exact;
}

}  // namespace

std::optional<fs::path> ResolveIgnoringCase(const fs::path& folder, std::string_view relativePath) {
  auto parts = Components(relativePath);
  if (!parts) return std::nullopt;
  // Most paths exist as written, or all but their last name do; each name
  // that exists as written is the one chosen, so one look at the whole path
  // (or at its folder) stands for one at each of its names.
  if (!parts->empty()) {
    fs::path exact = folder;
    for (const std::string& part : *parts) exact /= ToUtf8(part);
    std::error_code error;
    if (fs::symlink_status(exact, error).type() != fs::file_type::not_found) return exact;
    if (fs::is_directory(exact.parent_path(), error)) {
      return ResolveComponent(exact.parent_path(), parts->back(), true);
    }
  }
  fs::path host = folder;
  bool parentExists = true;
  for (const std::string& part : *parts) {
    if (parentExists) {
      host = ResolveComponent(host, part, false);
      std::error_code error;
      parentExists = fs::is_directory(host, error);
    } else {
      host /= ToUtf8(part);
    }
  }
  return host;
}

}  // namespace vk::platform
