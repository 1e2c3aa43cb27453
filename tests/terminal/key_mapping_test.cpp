// What ncurses' keys mean to the toolkit.

#include "platform/toolkit/terminal/key_mapping.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

namespace vk::toolkit::terminal {
namespace {

TEST(MapKeyTest, GivesVirtualKeysModifiersAndTypedCharacters) {
  using Kind = TerminalInput::Kind;
  auto key = [](std::uint16_t virtualKey, TShiftState shift = kShiftNone, char character = 0) {
    return std::optional<TerminalInput>(TerminalInput{Kind::kKey, virtualKey, shift, character});
  };
  // functionKey says the code is one of curses' KEY_ values rather than a character; alt says the
  // key came with Alt.
  struct Case {
    const char* why;
    bool functionKey;
    std::uint32_t code;
    bool alt;
    std::optional<TerminalInput> input;
  };
  // The cases pin these rules. A letter's virtual key is its upper-case form, and an upper-case
  // letter adds Shift. Codes 8, 9, 10, 13 and 27 are keys, while code 1 is Ctrl-A. KEY_F(13) is
  // Shift-F1, twelve keys on. A typed character becomes its Windows-1252 byte, so U+20AC gives
  // 0x80 and an unmapped one gives '?'. Alt keeps the character from being typed.
  const Case cases[] = {
      {"Shift-Tab", true, KEY_BTAB, false, key(kKeyTab, kShiftShift)},
      {"Tab", false, '\t', false, key(kKeyTab)},
      {"Enter as CR (the terminal in raw output)", false, '\r', false, key(kKeyReturn)},
      {"Enter as LF", false, '\n', false, key(kKeyReturn)},
      {"Enter on the keypad", true, KEY_ENTER, false, key(kKeyReturn)},
      {"Escape", false, 27, false, key(kKeyEscape)},
      {"Backspace as DEL", false, 127, false, key(kKeyBack)},
      {"Backspace as Ctrl-H", false, 8, false, key(kKeyBack)},
      {"Backspace from terminfo", true, KEY_BACKSPACE, false, key(kKeyBack)},
      {"Delete", true, KEY_DC, false, key(kKeyDelete)},
      {"Home", true, KEY_HOME, false, key(kKeyHome)},
      {"End", true, KEY_END, false, key(kKeyEnd)},
      {"Page Down", true, KEY_NPAGE, false, key(kKeyPageDown)},
      {"Shift with an arrow", true, KEY_SLEFT, false, key(kKeyLeft, kShiftShift)},
      {"F1", true, static_cast<std::uint32_t>(KEY_F(1)), false, key(kKeyF1)},
      {"F13 is Shift-F1", true, static_cast<std::uint32_t>(KEY_F(13)), false,
       key(kKeyF1, kShiftShift)},
      {"Space types a space", false, ' ', false, key(kKeySpace, kShiftNone, ' ')},
      {"a lower-case letter", false, 'a', false, key('A', kShiftNone, 'a')},
      {"an upper-case letter comes with Shift", false, 'A', false, key('A', kShiftShift, 'A')},
      {"a digit", false, '5', false, key('5', kShiftNone, '5')},
      {"a mark has no virtual key", false, '!', false, key(0, kShiftNone, '!')},
      {"a letter of the code page", false, 0xE4, false, key(0, kShiftNone, '\xE4')},
      {"the euro sign is 0x80", false, 0x20AC, false, key(0, kShiftNone, '\x80')},
      {"a character outside the code page types '?'", false, 0x4E2D, false,
       key(0, kShiftNone, '?')},
      {"Ctrl with a letter", false, 1, false, key('A', kShiftControl)},
      {"Alt with a letter types nothing", false, 'o', true, key('O', kShiftAlt)},
      {"Alt with a mark is nothing", false, '!', true, std::nullopt},
      {"a C1 control is nothing", false, 0x85, false, std::nullopt},
      {"a mouse event is nothing", true, KEY_MOUSE, false, std::nullopt},
      {"a new size", true, KEY_RESIZE, false, TerminalInput{Kind::kResize}},
  };
  // Comparing the whole optionals checks the nothing cases too, since a nullopt result must match
  // nullopt. The why text labels the failing case.
  for (const Case& c : cases) EXPECT_EQ(MapKey(c.functionKey, c.code, c.alt), c.input) << c.why;
}

}  // namespace
}  // namespace vk::toolkit::terminal
