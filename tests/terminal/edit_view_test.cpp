// The edit field on a text screen: typing at the cursor, the field's limits,
// and the cursor kept in sight.

#include <gtest/gtest.h>

#include "tests/terminal/terminal_fixture.h"

namespace vk::toolkit::terminal::testing {
namespace {

// An edit field ten cells wide, and an OK button that ends the display.
class EditForm : public TForm {
 public:
  // With this layout, every case expects the field's cursor on row 10, with the field starting at
  // column 30. OK is the default button, so the Return each case ends with closes the form with
  // OK.
  EditForm() : TForm("edit") {
    SetBorderStyle(TBorderStyle::kNone);
    SetClientWidth(120);
    SetClientHeight(48);
    Edt = Add<TEdit>("Edt");
    Edt->SetBounds(0, 0, 60, 16);
    Btn_ok = Add<TButton>("Btn_ok");
    Btn_ok->SetBounds(0, 32, 60, 16);
    Btn_ok->SetDefault(true);
    Btn_ok->SetModalResult(ModalResult::kOk);
  }
  TEdit* Edt;
  TButton* Btn_ok;
};

using EditViewTest = TerminalTest;

TEST_F(EditViewTest, EditsAtTheCursorWithinTheFieldsLimits) {
  struct Case {
    const char* why;
    std::string text;
    std::function<void(EditForm&)> setUp;
    std::function<void(ScriptedTerminal&)> keys;
    std::string expected;
    int cursorColumn;  // on the screen; the field starts at column 30
  };
  // The keys are captured by value because the returned function runs later, in the loop, after
  // the list it was built from is gone.
  auto press = [](std::vector<std::uint16_t> keys) {
    return [keys](ScriptedTerminal& terminal) {
      for (std::uint16_t key : keys) terminal.Press(key);
    };
  };
  // Each cursor column is 30 plus the cursor's cell in the field. For "ac" the cursor starts after
  // the text at 32, Left moves it to 31, and typing "b" there leaves it at 32. In the scroll case
  // the cursor sits at index 16 but stays in sight in the last of the ten cells, column 39.
  const Case cases[] = {
      {"typing inserts at the cursor", "ac", {},
       [](ScriptedTerminal& terminal) { terminal.Press(kKeyLeft).Type("b"); }, "abc", 32},
      {"Home, then Delete takes the character under the cursor", "xabc", {},
       press({kKeyHome, kKeyDelete}), "abc", 30},
      {"Backspace at the start takes nothing", "abc", {}, press({kKeyHome, kKeyBack}), "abc", 30},
      {"Backspace takes the character before the cursor", "abcd", {},
       press({kKeyLeft, kKeyBack}), "abd", 32},
      {"MaxLength stops typing", "abc", [](EditForm& form) { form.Edt->SetMaxLength(4); },
       [](ScriptedTerminal& terminal) { terminal.Type("de"); }, "abcd", 34},
      {"a read-only field takes no change", "abc", [](EditForm& form) { form.Edt->SetReadOnly(true); },
       [](ScriptedTerminal& terminal) { terminal.Type("x").Press(kKeyBack); }, "abc", 33},
      {"a text the change handler sets puts the cursor at its end", "bc",
       [](EditForm& form) {
         form.Edt->OnChange = [&form](TObject&) {
           std::string text = form.Edt->Text();
           // The cast to unsigned char keeps toupper defined for characters above 127.
           for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
           form.Edt->SetText(text);
         };
       },
       [](ScriptedTerminal& terminal) { terminal.Press(kKeyHome).Type("a"); }, "ABC", 33},
      {"a text longer than the field scrolls to keep the cursor in sight", "0123456789abcdef", {},
       press({kKeyEnd}), "0123456789abcdef", 39},
  };
  // Declared outside the loop, so after the loop it holds the last case's screen, the scrolled
  // one.
  std::string screen;
  // Each case gets a fresh form, but all cases share one terminal. The case's keys are queued
  // first, then the Then step reads the cursor and screen when the form waits after them, and
  // Return ends the display.
  for (const Case& c : cases) {
    EditForm* form = nullptr;
    application.CreateForm(form);
    form->Edt->SetText(c.text);
    // setUp runs after the text is set, so a change handler it installs is not called for the
    // initial text.
    if (c.setUp) c.setUp(*form);
    c.keys(terminal);
    std::optional<TPoint> cursor;
    terminal.Then([&] {
      cursor = terminal.Shown().cursor;
      screen = terminal.ScreenText();
    });
    terminal.Press(kKeyReturn);
    form->ShowModal();
    EXPECT_EQ(form->Edt->Text(), c.expected) << c.why;
    ASSERT_TRUE(cursor.has_value()) << c.why;
    EXPECT_EQ(cursor->x, c.cursorColumn) << c.why;
    EXPECT_EQ(cursor->y, 10) << c.why;
  }
  // The scrolled field shows the end of its text, and the cell behind it.
  EXPECT_NE(screen.find(" 789abcdef "), std::string::npos) << screen;
}

}  // namespace
}  // namespace vk::toolkit::terminal::testing
