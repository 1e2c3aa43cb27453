#pragma once

#include <string>
#include <string_view>

namespace vk::cli {

// A Windows-1252 text for the terminal: UTF-8, with control characters
// shown escaped ("\x0D") so that each text stays on one line.
std::string Printable(std::string_view windowsText);

// The same for a Windows-1252 message that quotes a host path, whose bytes
// are the host's own and stay as they are: "Kann Datei PATH nicht öffnen".
std::string Printable(std::string_view windowsText, std::string_view hostPath);

}  // namespace vk::cli
