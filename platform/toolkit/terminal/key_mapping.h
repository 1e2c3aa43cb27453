#pragma once
// What a key read by ncurses means to the toolkit: Tab, Enter, Escape, the
// arrows and the letters as virtual keys with their modifiers, and the
// character a key types.

#include <cstdint>
#include <optional>

#include "platform/toolkit/terminal/terminal_device.h"

namespace vk::toolkit::terminal {

// A key as get_wch reports it: a function key code (KEY_LEFT, KEY_BTAB,
// KEY_RESIZE, ...) or a character's code point; alt when the terminal sent
// Escape just before it (how terminals send Alt with a key). None for a
// key the toolkit has no use for.
std::optional<TerminalInput> MapKey(bool functionKey, std::uint32_t code, bool alt);

}  // namespace vk::toolkit::terminal
