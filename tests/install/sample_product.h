#pragma once
// The small product the installation tests install: a program and its
// notes (component 1, the program in the folder bin), and three samples
// (component 2, a folder of its own), with a program group, a file type,
// a registry value, a ReadMe and a registry file.

#include <string>
#include <string_view>

#include "tests/support/installation.h"

namespace vk::install::testing {

// The modification time of bin/viewer.exe (seconds since 1970, even, so
// that an archive's two-second time keeps it); each later file of the
// product is 2 seconds younger.
inline constexpr std::int64_t kProductTime = 1700000000;

// The bytes of the product's files, made to cross block and volume
// boundaries: viewer.exe holds 3000 bytes, sample2.smv 4096.
std::string ProgramBytes();
std::string NotesBytes();
std::string SampleBytes(int number);

// The template's sections (without [velmor-kit] and [language]).
std::string SampleSections();
// The product keys of [velmor-kit]: the ReadMe, offered as a button.
inline constexpr std::string_view kSampleProductKeys = "readme=readme.txt\r\nreadmestart=2\r\n";
inline constexpr std::string_view kSampleReadme = "Read me first.\r\n";
inline constexpr std::string_view kSampleRegistryFile =
    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Sample\\Viewer\\Settings]\r\n"
    "\"Zoom\"=dword:00000064\r\n";

// Puts the product files, the ReadMe, the registry file and the template.
void PutSampleProduct(vk::testing::Installation& installation,
                      std::string_view productKeys = kSampleProductKeys);

}  // namespace vk::install::testing
