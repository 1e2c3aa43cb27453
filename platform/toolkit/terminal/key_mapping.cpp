/*
 * Turns what ncurses get_wch reports into TerminalInput. Function-key codes go through
 * MapFunctionKey and characters through MapCharacter, and MapKey then adds Alt. Letters and digits
 * become their upper-case virtual key together with the character they type. Other printable ASCII
 * types a character with key 0. Code points from 0xA0 up type a Windows-1252 character. Codes that
 * mean nothing to the toolkit give no input at all.
 */
#include "platform/toolkit/terminal/key_mapping.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/base/code_page.h"

namespace vk::toolkit::terminal {
namespace {

// Builds a kKey input; by default no modifier is held and no character is typed.
TerminalInput Key(std::uint16_t key, TShiftState shift = kShiftNone, char character = 0) {
  return TerminalInput{TerminalInput::Kind::kKey, key, shift, character};
}

std::optional<TerminalInput> MapFunctionKey(std::uint32_t code) {
  switch (code) {
    case KEY_RESIZE:
      // A resize carries no key, and MapKey never adds Alt to it.
      return TerminalInput{TerminalInput::Kind::kResize};
    case KEY_BTAB:
      return Key(kKeyTab, kShiftShift);
    case KEY_ENTER:
      return Key(kKeyReturn);
    case KEY_BACKSPACE:
      return Key(kKeyBack);
    case KEY_DC:
      return Key(kKeyDelete);
    case KEY_LEFT:
      return Key(kKeyLeft);
    case KEY_RIGHT:
      return Key(kKeyRight);
    case KEY_UP:
      return Key(kKeyUp);
    case KEY_DOWN:
      return Key(kKeyDown);
    case KEY_SLEFT:
      return Key(kKeyLeft, kShiftShift);
    case KEY_SRIGHT:
      return Key(kKeyRight, kShiftShift);
    case KEY_SR:
      return Key(kKeyUp, kShiftShift);
    case KEY_SF:
      return Key(kKeyDown, kShiftShift);
    case KEY_HOME:
      return Key(kKeyHome);
    case KEY_END:
      return Key(kKeyEnd);
    case KEY_SHOME:
      return Key(kKeyHome, kShiftShift);
    case KEY_SEND:
      return Key(kKeyEnd, kShiftShift);
    case KEY_PPAGE:
      return Key(kKeyPageUp);
    case KEY_NPAGE:
      return Key(kKeyPageDown);
    default:
      break;
  }
  // F13 to F24 are what terminals send for F1 to F12 held with Shift.
  if (code >= static_cast<std::uint32_t>(KEY_F(1)) &&
      code <= static_cast<std::uint32_t>(KEY_F(24))) {
    // Example: KEY_F(14) gives number 13, which becomes kKeyF1 + 1 held with Shift. KEY_F(3) gives
    // kKeyF1 + 2 with no Shift.
    const int number = static_cast<int>(code) - KEY_F(1);
    return Key(static_cast<std::uint16_t>(kKeyF1 + number % 12),
               number < 12 ? kShiftNone : kShiftShift);
  }
  return std::nullopt;
}

std::optional<TerminalInput> MapCharacter(std::uint32_t code) {
  switch (code) {
    // These control codes are matched before the 1 to 26 range below. That keeps Tab (9), Line
    // feed (10), Return (13) and Backspace (8) from being read as Control with a letter.
    case '\t':
      return Key(kKeyTab);
    case '\n':
    case '\r':
      return Key(kKeyReturn);
    case 27:
      return Key(kKeyEscape);
    case 8:
    case 127:
      return Key(kKeyBack);
    case ' ':
      return Key(kKeySpace, kShiftNone, ' ');
    default:
      break;
  }
  // Example: code 3 becomes key 'C' held with Control, typing no character.
  if (code >= 1 && code <= 26)
    return Key(static_cast<std::uint16_t>('A' + code - 1), kShiftControl);
  // A lower-case letter gives its upper-case key with no Shift. An upper-case letter gives the
  // same key with Shift. Both type the letter itself.
  if (code >= 'a' && code <= 'z')
    return Key(static_cast<std::uint16_t>(code - 'a' + 'A'), kShiftNone, static_cast<char>(code));
  if (code >= 'A' && code <= 'Z')
    return Key(static_cast<std::uint16_t>(code), kShiftShift, static_cast<char>(code));
  if (code >= '0' && code <= '9')
    return Key(static_cast<std::uint16_t>(code), kShiftNone, static_cast<char>(code));
  // Punctuation types its character but has no virtual key (0).
  if (code > ' ' && code < 0x7F) return Key(0, kShiftNone, static_cast<char>(code));
  // Other control characters type nothing.
  if (code < 0xA0) return std::nullopt;
  // Code points from 0xA0 up become one Windows-1252 char; what comes back for one outside that
  // page depends on ToWindows1252.
  return Key(0, kShiftNone, vk::platform::ToWindows1252(static_cast<char32_t>(code)));
}

}  // namespace

// With Alt the character is cleared, and an input without a virtual key is dropped. Example: Alt
// with 'a' gives key 'A' with Alt, while Alt with ';' gives none.
std::optional<TerminalInput> MapKey(bool functionKey, std::uint32_t code, bool alt) {
  std::optional<TerminalInput> input = functionKey ? MapFunctionKey(code) : MapCharacter(code);
  if (input && alt && input->kind == TerminalInput::Kind::kKey) {
    input->shift |= kShiftAlt;
    input->character = 0;
    if (input->key == 0) return std::nullopt;
  }
  return input;
}

}  // namespace vk::toolkit::terminal
