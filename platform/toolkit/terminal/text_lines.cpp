/*
 * Splits and wraps Windows-1252 text by bytes and parses access-key markers in captions. WrapText
 * wraps each line that SplitLines gives, and one byte counts as one column throughout.
 */
#include "platform/toolkit/terminal/text_lines.h"

#include "platform/base/windows_case.h"

namespace vk::toolkit::terminal {

std::vector<std::string> SplitLines(std::string_view text) {
  // Starting with one empty line makes empty text give one empty line. "a\r\nb\n" gives "a", "b"
  // and "".
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> wrapped;
  // A width of 0 or less wraps at one character.
  const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 1;
  for (std::string line : SplitLines(text)) {
    while (line.size() > limit) {
      // rfind searches up to index limit, so a line of exactly limit characters followed by a
      // space breaks at that space. With no space, or only one at the start, the word is cut:
      // "abcdefgh" at width 3 gives "abc", "def" and "gh".
      std::size_t cut = line.rfind(' ', limit);
      std::size_t next = cut + 1;
      if (cut == std::string::npos || cut == 0) {
        cut = limit;
        next = limit;
      }
      std::string head = line.substr(0, cut);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      wrapped.push_back(std::move(head));
      // Leading spaces are dropped too, so a wrapped line never starts with a space.
      line.erase(0, next);
      while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    }
    wrapped.push_back(std::move(line));
  }
  return wrapped;
}

char AccessText::Key() const {
  if (accessIndex < 0) return 0;
  // Upper-cased with the Windows-1252 mapping, so accented letters match their capitals.
  return vk::platform::UpperCase1252(text[static_cast<std::size_t>(accessIndex)]);
}

// Only the first marker counts, and a lone '&' at the end stays as text. "Sa&ve &As" gives "Save
// As" with index 2, key 'V'.
AccessText ParseAccessKey(std::string_view caption) {
  AccessText parsed;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && parsed.accessIndex < 0)
        parsed.accessIndex = static_cast<int>(parsed.text.size());
    }
    parsed.text += caption[i];
  }
  return parsed;
}

}  // namespace vk::toolkit::terminal
