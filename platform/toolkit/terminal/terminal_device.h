#pragma once
// The terminal as the text backend uses it: its size in cells, the keys
// the user presses, and the screen it shows. The real one runs on ncurses
// (MakeCursesDevice); tests give the backend one of their own.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/graphics.h"
#include "platform/toolkit/terminal/text_grid.h"

namespace vk::toolkit::terminal {

struct TerminalInput {
  enum class Kind { kKey, kResize };
  Kind kind = Kind::kKey;
  // The virtual key as key handlers see it; 0 for a character that has
  // none (a letter with an accent, a punctuation mark).
  std::uint16_t key = 0;
  TShiftState shift = kShiftNone;
  // The Windows-1252 character the key types into an edit field; 0 for a
  // key that types nothing (Enter, the arrows, a key held with Alt).
  char character = 0;
  friend bool operator==(const TerminalInput&, const TerminalInput&) = default;
};

class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;
  // Columns (width) and rows (height).
  virtual TSize Size() = 0;
  // The next input, waiting at most timeout for it; a zero timeout takes
  // only what is there.
  virtual std::optional<TerminalInput> Read(std::chrono::milliseconds timeout) = 0;
  // Shows the grid, which has the device's size.
  virtual void Show(const TextGrid& grid) = 0;
};

}  // namespace vk::toolkit::terminal
