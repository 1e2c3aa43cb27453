/*
 * Splits Windows paths by index arithmetic on string_views without copying them. The results point
 * into the caller's text, which must outlive them. LastSeparator finds the split point that
 * FolderPart and FileNamePart share.
 */
#include "platform/base/windows_path.h"

namespace vk::platform {

bool IsPathSeparator(char c, PathSeparators separators) {
  switch (separators) {
    case PathSeparators::kBackslashColon:
      return c == '\\' || c == ':';
    case PathSeparators::kBackslashSlash:
      return c == '\\' || c == '/';
    case PathSeparators::kBackslashSlashColon:
      return c == '\\' || c == '/' || c == ':';
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

std::size_t LastSeparator(std::string_view path, PathSeparators separators) {
  // Counting down from size keeps at - 1 from underflowing, and an empty path skips the loop and
  // gives npos. With kBackslashColon, "A:b.txt" stops at 1.
  for (std::size_t at = path.size(); at > 0; --at) {
    if (IsPathSeparator(path[at - 1], separators)) return at - 1;
  }
  return std::string_view::npos;
}

std::string_view FolderPart(std::string_view path, PathSeparators separators) {
  const std::size_t last = LastSeparator(path, separators);
  // last + 1 keeps the separator in the folder, so FolderPart followed by FileNamePart rebuilds
  // the whole path.
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::string_view FileNamePart(std::string_view path, PathSeparators separators) {
  const std::size_t last = LastSeparator(path, separators);
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::vector<std::string_view> PathParts(std::string_view path, PathSeparators separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Running up to at == size emits the text after the last separator too. An empty path gives one
  // empty part, and "a\b" gives "a" (start moves to 2), then "b".
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at == path.size() || IsPathSeparator(path[at], separators)) {
      parts.push_back(path.substr(start, at - start));
      start = at + 1;
    }
  }
  return parts;
}

bool HasDriveLetter(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

bool IsAbsoluteDrivePath(std::string_view path) {
  if (path.size() < 3 || !HasDriveLetter(path)) return false;
  const char letter = path[0];
  return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
         IsPathSeparator(path[2], PathSeparators::kBackslashSlash);
}

std::string_view DrivePart(std::string_view path) {
  if (HasDriveLetter(path)) return path.substr(0, 2);
  if (!path.starts_with("\\\\")) return {};
  // Two backslashes, the server, a backslash and the share.
  const std::size_t serverEnd = path.find('\\', 2);
  // "\\srv" with no further backslash gives empty. For "\\srv\share" shareEnd is npos, so substr
  // returns the whole path.
  if (serverEnd == std::string_view::npos) return {};
  const std::size_t shareEnd = path.find('\\', serverEnd + 1);
  return path.substr(0, shareEnd);
}

}  // namespace vk::platform
