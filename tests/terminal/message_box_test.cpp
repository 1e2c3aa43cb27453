// Message boxes on a text screen: their keys and their layout.

#include <gtest/gtest.h>

#include "tests/terminal/terminal_fixture.h"

namespace vk::toolkit::terminal::testing {
namespace {

using MessageBoxTest = TerminalTest;

TEST_F(MessageBoxTest, AnswersByTheKeysOfItsButtons) {
  struct Case {
    const char* why;
    MessageButtons buttons;
    std::vector<TerminalInput> keys;
    ModalResult answer;
  };
  auto key = [](std::uint16_t virtualKey, TShiftState shift = kShiftNone, char character = 0) {
    return TerminalInput{TerminalInput::Kind::kKey, virtualKey, shift, character};
  };
  // A worked case: in Yes/No/Cancel, Tab and Tab move the focus from Yes to No to Cancel,
  // Shift-Tab goes back to No, and Enter presses it.
  const Case cases[] = {
      {"Enter presses the first button", MessageButtons::kOkCancel, {key(kKeyReturn)},
       ModalResult::kOk},
      {"Escape is Cancel where there is one", MessageButtons::kOkCancel, {key(kKeyEscape)},
       ModalResult::kCancel},
      {"Escape is No without Cancel", MessageButtons::kYesNo, {key(kKeyEscape)}, ModalResult::kNo},
      {"Escape is OK for a box with only OK", MessageButtons::kOk, {key(kKeyEscape)},
       ModalResult::kOk},
      {"Right moves to the next button", MessageButtons::kYesNoCancel,
       {key(kKeyRight), key(kKeyRight), key(kKeyReturn)}, ModalResult::kCancel},
      {"Left from the first goes round to the last", MessageButtons::kYesNo,
       {key(kKeyLeft), key(kKeySpace)}, ModalResult::kNo},
      {"Shift-Tab goes back", MessageButtons::kYesNoCancel,
       {key(kKeyTab), key(kKeyTab), key(kKeyTab, kShiftShift), key(kKeyReturn)}, ModalResult::kNo},
      {"a button's letter presses it", MessageButtons::kYesNoCancel, {key('N', kShiftNone, 'n')},
       ModalResult::kNo},
      {"also with Alt", MessageButtons::kRetryCancel, {key('R', kShiftAlt)}, ModalResult::kRetry},
      {"other letters do nothing", MessageButtons::kYesNo,
       {key('X', kShiftNone, 'x'), key(kKeyReturn)}, ModalResult::kYes},
  };
  // All cases share one application and terminal, so each box must take exactly its own keys;
  // Finished then shows that none are left over for the next case.
  for (const Case& c : cases) {
    for (const TerminalInput& input : c.keys) {
      // Keys that carry a character go in as typed text, through the same mapping a real terminal
      // uses; the rest, Alt letters included, go in as pressed keys.
      if (input.character != 0) {
        terminal.Type(std::string(1, input.character));
      } else {
        terminal.Press(input.key, input.shift);
      }
    }
    EXPECT_EQ(application.MessageBox("Go on?", "Setup", c.buttons), c.answer) << c.why;
    EXPECT_TRUE(terminal.Finished()) << c.why;
  }
}

// The box stands centred above the form; CR breaks its lines, a long line
// wraps at a word, the icon's mark stands before the text, and the caption
// in the top line.
TEST_F(MessageBoxTest, ShowsItsTextInLinesAboveTheForms) {
  Tshowcase& form = Showcase();
  const std::string longLine =
      "The file C:\\Programme\\Sample\\viewer.exe could not be written because the disk is "
      "full.";
  form.Btn_apply->OnClick = [&](TObject&) {
    application.MessageBox("First line\r" + longLine, "Error", MessageButtons::kRetryCancel,
                           MessageIcon::kError);
  };
  // From the edit field, first in the tab order, Shift-Tab goes back through Cancel and OK to
  // Apply.
  terminal.Press(kKeyTab, kShiftShift).Press(kKeyTab, kShiftShift).Press(kKeyTab, kShiftShift);
  terminal.Press(kKeyReturn).Then([&] {
    const std::string screen = terminal.ScreenText();
    const int first = RowOf("(X) First line");
    ASSERT_GT(first, 0) << screen;
    // The wrapped line is indented four columns, the width of "(X) ", so it starts under the first
    // line's text.
    EXPECT_EQ(RowOf("    The file C:\\Programme\\Sample\\viewer.exe could not be written"),
              first + 1)
        << screen;
    EXPECT_EQ(RowOf("    because the disk is full."), first + 2) << screen;
    // The buttons stand two rows below the last text row.
    EXPECT_EQ(RowOf("[ Retry ]  [ Cancel ]"), first + 4) << screen;
    EXPECT_EQ(RowOf(" Error "), first - 1) << screen;
    EXPECT_TRUE(CellOf("Retry ]").style.underline) << "the access key of Retry is marked";
    // Centred: as many columns left of the frame as right of it.
    const std::string row = terminal.Shown().RowText(first - 1);
    // In the frame's top row, the first and last '+' are its corners. Equal column counts outside
    // both mean the box is centred; for example, corners at 10 and 69 of 80 columns leave 10 on
    // each side.
    const std::size_t left = row.find('+');
    const std::size_t right = row.rfind('+');
    EXPECT_EQ(left, row.size() - 1 - right) << row;
    EXPECT_GE(RowOf("Showcase"), 0) << "the form stays beneath the box";
  });
  // Escape answers the Retry/Cancel box with Cancel. Tab then goes from Apply to OK, and Return
  // ends the form with OK.
  terminal.Press(kKeyEscape).Press(kKeyTab).Press(kKeyReturn);
  EXPECT_EQ(form.ShowModal(), ModalResult::kOk);
}

}  // namespace
}  // namespace vk::toolkit::terminal::testing
