#pragma once
// Blanks as the INI and command texts of Windows know them: space and tab.

#include <string_view>

namespace vk::platform {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without blanks at either end.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace vk::platform
