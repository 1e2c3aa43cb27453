#pragma once
// Texts as lines of character cells. Texts are Windows-1252 bytes, one
// cell each; character 13 breaks a line, as it does in message boxes and
// labels.

#include <string>
#include <string_view>
#include <vector>

namespace vk::toolkit::terminal {

// The lines of a text broken at CR, LF and CR LF.
std::vector<std::string> SplitLines(std::string_view text);

// The lines, each wrapped at spaces to at most width characters; a word
// longer than a line is cut where the line ends. Spaces where a line is
// wrapped go.
std::vector<std::string> WrapText(std::string_view text, int width);

// A caption with its access key marked: "&Ok" shows "Ok" with the O as the
// key, "&&" shows one "&".
struct AccessText {
  std::string text;
  // Index of the access key's character in text; -1 for none.
  int accessIndex = -1;
  // The key in upper case; 0 for none.
  char Key() const;
};
AccessText ParseAccessKey(std::string_view caption);

}  // namespace vk::toolkit::terminal
