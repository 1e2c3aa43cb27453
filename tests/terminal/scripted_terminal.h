#pragma once
// A terminal for tests of the text backend in process: keys and size
// changes given in advance, taken one at a time whenever the program waits
// for input, and the screen it showed last. Letting messages run (a zero
// wait) finds no key, so each key lands in the loop that waits next.
// A wait with no step left fails with the screen in the message.

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/toolkit/terminal/terminal_device.h"

namespace vk::toolkit::terminal::testing {

class ScriptedTerminal : public TerminalDevice {
 public:
  explicit ScriptedTerminal(TSize size = {80, 24});

  ScriptedTerminal& Press(std::uint16_t key, TShiftState shift = kShiftNone);
  // Each character as the terminal reads it (Windows-1252 text).
  ScriptedTerminal& Type(std::string_view text);
  ScriptedTerminal& Resize(TSize size);
  // Runs when the program next waits for a key, before the steps after it
  // (a look at the screen at that moment).
  ScriptedTerminal& Then(std::function<void()> step);

  bool Finished() const { return steps_.empty(); }
  // The screen last shown, a line a row.
  std::string ScreenText() const { return shown_.ScreenText(); }
  const TextGrid& Shown() const { return shown_; }
  int Shows() const { return shows_; }

  TSize Size() override { return size_; }
  std::optional<TerminalInput> Read(std::chrono::milliseconds timeout) override;
  void Show(const TextGrid& grid) override;

 private:
  struct Step {
    std::optional<TerminalInput> input;
    std::function<void()> action;
  };
  TSize size_;
  std::deque<Step> steps_;
  TextGrid shown_{TSize{0, 0}};
  int shows_ = 0;
};

}  // namespace vk::toolkit::terminal::testing
