/*
 * Turns Windows-1252 text into one UTF-8 terminal line: bytes below 0x20 become \xHH escapes
 * before conversion, and the two-argument form keeps a host path's bytes out of both the escaping
 * and the conversion.
 */
#include "tools/vk/terminal_text.h"

#include <cstdio>

#include "platform/base/code_page.h"

namespace vk::cli {

std::string Printable(std::string_view windowsText) {
  std::string text;
  for (char c : windowsText) {
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      text += escaped;
    } else {
      text += c;
    }
  }
  return platform::ToUtf8(text);
}

std::string Printable(std::string_view windowsText, std::string_view hostPath) {
  // Only the first occurrence of hostPath is spared, and an empty hostPath is never searched for.
  const std::size_t at = hostPath.empty() ? std::string_view::npos : windowsText.find(hostPath);
  if (at == std::string_view::npos) return Printable(windowsText);
  return Printable(windowsText.substr(0, at)) + std::string(hostPath) +
         Printable(windowsText.substr(at + hostPath.size()));
}

}  // namespace vk::cli
