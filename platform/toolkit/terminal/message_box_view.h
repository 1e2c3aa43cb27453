#pragma once
// A message box on a text screen: a framed box centred above everything,
// the caption in its top line, the text (character 13 breaks lines,
// long lines wrap), a mark for the icon, and the buttons in a row. Left,
// Right, Tab and Shift-Tab move between the buttons; Enter and Space press
// the focused one, a button's letter presses it, and Escape closes the box
// as its close box would.

#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/backend.h"
#include "platform/toolkit/terminal/terminal_device.h"
#include "platform/toolkit/terminal/text_grid.h"

namespace vk::toolkit::terminal {

class MessageBoxView {
 public:
  explicit MessageBoxView(MessageBoxRequest request);

  // The columns and rows the box needs on a screen of that size: its text
  // wrapped to the screen's width where it would be wider.
  TSize Needed(TSize screen) const;
  void Draw(TextGrid& grid) const;
  // The answer when the key closes the box.
  std::optional<ModalResult> Key(const TerminalInput& input);

 private:
  struct Layout {
    std::vector<std::string> lines;
    TSize size;
  };
  Layout LayOut(TSize screen) const;

  MessageBoxRequest request_;
  std::vector<ModalResult> answers_;
  std::size_t focused_ = 0;
};

}  // namespace vk::toolkit::terminal
