/*
 * Feeds a queue of scripted steps to the backend. Press, Type and Then append a key or an action,
 * and Read takes steps from the front, running actions until it reaches a key to return. A zero
 * wait takes nothing, and an empty queue throws with the last screen. Show keeps the grid and
 * counts how often it was called.
 */
#include "tests/terminal/scripted_terminal.h"

#include "platform/base/code_page.h"
#include "platform/toolkit/backend.h"
#include "platform/toolkit/terminal/key_mapping.h"

namespace vk::toolkit::terminal::testing {

ScriptedTerminal::ScriptedTerminal(TSize size) : size_(size) {}

ScriptedTerminal& ScriptedTerminal::Press(std::uint16_t key, TShiftState shift) {
  steps_.push_back(Step{TerminalInput{TerminalInput::Kind::kKey, key, shift, 0}, {}});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  for (char c : text) {
    steps_.push_back(Step{MapKey(false, vk::platform::CodePointOf(c), false), {}});
  }
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Resize(TSize size) {
  return Then([this, size] {
    size_ = size;
    // The resize goes at the front, so the Read that runs this action returns the resize next,
    // before any later step.
    steps_.push_front(Step{TerminalInput{TerminalInput::Kind::kResize}, {}});
  });
}

ScriptedTerminal& ScriptedTerminal::Then(std::function<void()> step) {
  steps_.push_back(Step{std::nullopt, std::move(step)});
  return *this;
}

std::optional<TerminalInput> ScriptedTerminal::Read(std::chrono::milliseconds timeout) {
  // A zero wait is the program letting messages run, and this leaves every step for the loop that
  // waits next.
  if (timeout.count() == 0) return std::nullopt;
  while (!steps_.empty()) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.action) {
      step.action();
      continue;
    }
    return step.input;
  }
  throw BackendFailure("the terminal's script has no key left; the screen:\n" + ScreenText());
}

void ScriptedTerminal::Show(const TextGrid& grid) {
  shown_ = grid;
  ++shows_;
}

}  // namespace vk::toolkit::terminal::testing
