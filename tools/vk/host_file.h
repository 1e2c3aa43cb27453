#pragma once
// Host files that a subcommand reads whole (a .reg file, Program Manager
// commands, an INI file), with failures as one line a person understands.

#include <string>

namespace vk::cli {

// Raises CommandError unless file names a regular file that can be opened
// for reading: "no such file: FILE", "not a regular file: FILE" (a folder,
// a pipe), "cannot read FILE: reason".
void RequireReadableFile(const std::string& file);

// The bytes of file, after the checks above.
std::string ReadHostFile(const std::string& file);

}  // namespace vk::cli
