#pragma once
// The process's own terminal through ncurses, in the locale's character
// set: characters the locale cannot show appear as '?'.

#include <memory>

#include "platform/toolkit/terminal/terminal_device.h"

namespace vk::toolkit::terminal {

// Takes over standard input and output until the device goes; throws
// TerminalUnavailable when ncurses cannot use the terminal.
std::unique_ptr<TerminalDevice> MakeCursesDevice();

}  // namespace vk::toolkit::terminal
