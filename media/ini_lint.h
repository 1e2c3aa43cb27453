#pragma once
// Lines of a setup.inf that setup would read other than its writer meant:
// things the INI reader passes over in silence.

#include <string_view>

#include "media/problem.h"

namespace vk::media {

// Errors: a NUL byte, a key before any section, a section header without
// its "]", a value longer than setup reads. Warnings: a repeated section or
// key (setup reads the first), a line without "=", a file that looks like
// UTF-8 (setup.inf is Windows-1252). Places are fileLabel + " line N".
void LintIniText(std::string_view bytes, std::string_view fileLabel, Problems& problems);

}  // namespace vk::media
