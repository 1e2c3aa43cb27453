#include "platform/toolkit/terminal/curses_device.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/base/code_page.h"
#include "platform/toolkit/terminal/key_mapping.h"
#include "platform/toolkit/terminal/terminal_backend.h"

namespace vk::toolkit::terminal {
namespace {

// How long ncurses waits after Escape for the rest of a key's sequence.
// Its default of a second would make Escape feel dead; terminals send a
// sequence at once.
constexpr int kEscapeDelayMilliseconds = 25;

class CursesDevice : public TerminalDevice {
 public:
  CursesDevice() {
    // Only the character type: number formats stay those of the C locale.
    std::setlocale(LC_CTYPE, "");
    set_escdelay(kEscapeDelayMilliseconds);
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      throw TerminalUnavailable("cannot use the terminal \"" + TerminalType() +
                                "\" (is TERM set to a known terminal type?)");
    }
    set_term(screen_);
    // A terminal that cannot move its cursor (TERM=dumb) would show
    // nothing of a screen. It is let go without endwin, which would move
    // its cursor to the last line by line feeds.
    const char* moveCursor = tigetstr("cup");
    if (moveCursor == nullptr || moveCursor == reinterpret_cast<char*>(-1)) {
      reset_shell_mode();
      delscreen(screen_);
      throw TerminalUnavailable("cannot use the terminal \"" + TerminalType() +
                                "\": it cannot move its cursor");
    }
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    curs_set(0);
    if (has_colors() && start_color() == OK && COLORS >= 8) {
      // One pair for each foreground and background; pair 0 stays the
      // terminal's own, which no style needs (black on black).
      for (int foreground = 0; foreground < 8; ++foreground) {
        for (int background = 0; background < 8; ++background) {
          const int pair = PairOf(foreground, background);
          if (pair > 0 && pair < COLOR_PAIRS)
            init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                      static_cast<short>(background));
        }
      }
      colors_ = true;
    }
  }

  ~CursesDevice() override {
    endwin();
    delscreen(screen_);
  }

  TSize Size() override { return TSize{COLS, LINES}; }

  std::optional<TerminalInput> Read(std::chrono::milliseconds timeout) override {
    wtimeout(stdscr, static_cast<int>(timeout.count()));
    wint_t code = 0;
    const int kind = wget_wch(stdscr, &code);
    if (kind == ERR) return std::nullopt;
    if (kind == OK && code == 27) {
      // Escape with a key right behind it is that key held with Alt.
      wtimeout(stdscr, 0);
      wint_t next = 0;
      const int nextKind = wget_wch(stdscr, &next);
      if (nextKind != ERR) {
        return MapKey(nextKind == KEY_CODE_YES, static_cast<std::uint32_t>(next), true);
      }
    }
    return MapKey(kind == KEY_CODE_YES, static_cast<std::uint32_t>(code), false);
  }

  void Show(const TextGrid& grid) override {
    const TSize size = grid.Size();
    for (int row = 0; row < size.height && row < LINES; ++row) {
      wmove(stdscr, row, 0);
      for (int column = 0; column < size.width && column < COLS; ++column) {
        const Cell& cell = grid.At(column, row);
        const attr_t attributes = AttributesOf(cell.style);
        if (cell.line != LinePiece::kNone) {
          waddch(stdscr, LineCharacter(cell.line) | attributes);
          continue;
        }
        wattrset(stdscr, static_cast<int>(attributes));
        const wchar_t text[2] = {Showable(cell.character), L'\0'};
        waddnwstr(stdscr, text, 1);
      }
    }
    wattrset(stdscr, A_NORMAL);
    if (grid.cursor && grid.cursor->y < LINES && grid.cursor->x < COLS) {
      wmove(stdscr, grid.cursor->y, grid.cursor->x);
      curs_set(1);
    } else {
      curs_set(0);
    }
    wrefresh(stdscr);
  }

 private:
  static std::string TerminalType() {
    const char* type = std::getenv("TERM");
    return type ? type : "";
  }
  static int PairOf(int foreground, int background) { return foreground * 8 + background; }

  attr_t AttributesOf(const CellStyle& style) const {
    attr_t attributes = A_NORMAL;
    if (colors_) {
      attributes |= static_cast<attr_t>(COLOR_PAIR(
          PairOf(static_cast<int>(style.foreground), static_cast<int>(style.background))));
    }
    if (style.bold) attributes |= A_BOLD;
    if (style.reverse) attributes |= A_REVERSE;
    if (style.underline) attributes |= A_UNDERLINE;
    if (style.dim) attributes |= A_DIM;
    return attributes;
  }

  static chtype LineCharacter(LinePiece piece) {
    switch (piece) {
      case LinePiece::kHorizontal:
        return ACS_HLINE;
      case LinePiece::kVertical:
        return ACS_VLINE;
      case LinePiece::kTopLeft:
        return ACS_ULCORNER;
      case LinePiece::kTopRight:
        return ACS_URCORNER;
      case LinePiece::kBottomLeft:
        return ACS_LLCORNER;
      case LinePiece::kBottomRight:
        return ACS_LRCORNER;
      case LinePiece::kNone:
        break;
    }
    return ' ';
  }

  // The character's code point where the locale can show it, else '?'.
  static wchar_t Showable(char character) {
    const auto code = static_cast<wchar_t>(vk::platform::CodePointOf(character));
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, code, &state) == static_cast<std::size_t>(-1) ? L'?' : code;
  }

  SCREEN* screen_ = nullptr;
  bool colors_ = false;
};

}  // namespace

std::unique_ptr<TerminalDevice> MakeCursesDevice() { return std::make_unique<CursesDevice>(); }

}  // namespace vk::toolkit::terminal
