#pragma once
// The parts of a Windows path: drive, folder and file name. Which
// characters end a folder depends on who reads the path, so every caller
// names the set it means.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vk::platform {

enum class PathSeparators {
  // "\" and ":", the system's own rule: "A:setup.exe" is setup.exe in the
  // current folder of drive A:.
  kBackslashColon,
  // "\" and "/": the machine maps both onto the host's "/".
  kBackslashSlash,
  // "\", "/" and ":": a program named in a command line.
  kBackslashSlashColon,
};

bool IsPathSeparator(char c, PathSeparators separators);

// The position of the last separator; npos when there is none.
std::size_t LastSeparator(std::string_view path, PathSeparators separators);

// Everything up to and including the last separator ("C:\a\" of
// "C:\a\b.txt", "A:" of "A:b.txt"); empty when there is none.
std::string_view FolderPart(std::string_view path, PathSeparators separators);

// Everything after the last separator; the whole path when there is none.
std::string_view FileNamePart(std::string_view path, PathSeparators separators);

// The texts between separators, empty ones included: "a\\b\" gives "a",
// "", "b" and "".
std::vector<std::string_view> PathParts(std::string_view path, PathSeparators separators);

// Whether the path begins with a drive: its second character is ":".
bool HasDriveLetter(std::string_view path);

// Whether the path is a drive letter, ":" and "\" or "/" ("C:\a", "d:/").
bool IsAbsoluteDrivePath(std::string_view path);

// "C:" of "C:\a\b"; the server and share of a network path ("\\srv\share"
// of "\\srv\share\a\b"); else empty.
std::string_view DrivePart(std::string_view path);

}  // namespace vk::platform
