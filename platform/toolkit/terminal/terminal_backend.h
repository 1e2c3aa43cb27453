#pragma once
// The text backend: the forms as text screens on the process's terminal,
// drawn with ncurses and worked with the keyboard alone, for machines
// without a display. No ncurses type appears in this header.
//
// Forms are scaled from their pixels to character cells (cell_layout.h)
// and centred; the one that takes input draws on top, message boxes above
// it. Tab and Shift-Tab move the focus, the arrows move within radio groups
// and lists, Space toggles and presses, Enter presses the focused or the
// default button, Escape reaches the key handlers and the cancel button,
// Alt with a letter presses the control with that access key. A terminal
// too small for what shows says so instead, until it is made larger.

#include <memory>

#include "platform/toolkit/backend.h"
#include "platform/toolkit/terminal/terminal_device.h"

namespace vk::toolkit::terminal {

// The terminal cannot be used (no terminal type, or one ncurses does not
// know). Its message is one line for stderr.
class TerminalUnavailable : public BackendFailure {
 public:
  using BackendFailure::BackendFailure;
};

// Whether the process runs on a terminal it can draw on: standard input
// and output are terminals and TERM names one.
bool OnTerminal();

// Takes over the process's terminal until the backend goes; throws
// TerminalUnavailable when ncurses cannot use it. One backend per process.
std::unique_ptr<Backend> MakeTerminalBackend();
// The backend on a given terminal (tests).
std::unique_ptr<Backend> MakeTerminalBackend(std::unique_ptr<TerminalDevice> device);

}  // namespace vk::toolkit::terminal
