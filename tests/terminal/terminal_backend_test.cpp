// The text backend in process: what the screen shows, and what the keys do
// to the model.

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/terminal/terminal_fixture.h"

namespace vk::toolkit::terminal::testing {
namespace {

using BackendTest = TerminalTest;

// The whole screen, so that a fault of the scale or of a kind's drawing
// shows as the row it spoils: the form centred in its frame, the label
// wrapped at a word, each control on its rows, the image left out.
TEST_F(BackendTest, DrawsEveryKindOfControl) {
  Tshowcase& form = Showcase();
  std::string screen;
  terminal.Then([&] { screen = terminal.ScreenText(); }).Press(kKeyReturn);
  EXPECT_EQ(form.ShowModal(), ModalResult::kOk);
  const std::string expected =
      "                                                                                \n"
      " +- Showcase -----------------------------------------------------------------+ \n"
      " | A form with every kind of control, worked with the keyboard alone: Tab     | \n"
      " | moves the focus, Space toggles, Enter confirms.                            | \n"
      " |                                                                            | \n"
      " | C:\\Programme                          [ ] Extra component                  | \n"
      " | + Type ----------------------------+  first                                | \n"
      " | |(*) Standard                      |  second                               | \n"
      " | |( ) Minimal                       |  third                                | \n"
      " | |( ) Custom                        |  fourth                               | \n"
      " | +----------------------------------+  fifth                                | \n"
      " |                                                                            | \n"
      " |                 50%                                   25%                  | \n"
      " | c:                                 v  +----------------------------------+ | \n"
      " |                                       |                                  | | \n"
      " | - C:\\                                 |Pictures do not show.             | | \n"
      " |   - Data                              +----------------------------------+ | \n"
      " |     + Alpha                                                                | \n"
      " |     + Beta                                                                 | \n"
      " | -------------------------------------------------------------------------- | \n"
      " |    [ Apply ]                                  [ OK ]        [ Cancel ]     | \n"
      " |                                                                            | \n"
      " +----------------------------------------------------------------------------+ \n"
      "                                                                                \n";
  EXPECT_EQ(screen, expected);
}

// A user with the keyboard alone: typing, Tab through the controls in
// their order, Space, the arrows in the radio group and the lists, a
// message box answered by its keys, Alt with an access key, Escape seen by
// the form's key handler, and Enter on the focused and the default button.
TEST_F(BackendTest, WorksEveryControlByTheKeyboard) {
  Tshowcase& form = Showcase();
  for (int i = 0; i < 9; ++i) terminal.Press(kKeyBack);
  terminal.Type("Velmor\xE4").Then([&] {
    const std::optional<TPoint> cursor = terminal.Shown().cursor;
    ASSERT_TRUE(cursor.has_value()) << "no cursor in the focused edit field";
    const int row = RowOf("C:\\Velmor\xE4");
    EXPECT_EQ(*cursor,
              (TPoint{static_cast<int>(terminal.Shown().RowText(row).find("C:\\")) + 10, row}));
  });
  terminal.Press(kKeyTab).Press(kKeySpace).Then([&] {
    EXPECT_TRUE(CellOf("[x] Extra component").style.reverse) << "the focused box is marked";
    EXPECT_FALSE(terminal.Shown().cursor.has_value()) << "a check box shows no cursor";
  });
  // The checked radio button is the group's tab stop; the arrows go round.
  terminal.Press(kKeyTab).Press(kKeyDown).Press(kKeyDown).Press(kKeyDown).Press(kKeyUp);
  terminal.Press(kKeyTab)
      .Press(kKeyDown)
      .Press(kKeyDown)
      .Press(kKeyEnd)
      .Press(kKeyPageUp)
      .Press(kKeyDown);
  // The folder list: the highlight moves, Space opens it, and Enter opens a
  // highlighted folder other than the current one.
  terminal.Press(kKeyTab).Press(kKeyTab).Press(kKeyDown).Press(kKeyDown).Press(kKeySpace);
  terminal.Then([&] { EXPECT_EQ(form.Folders->Directory(), "C:\\Data\\Beta"); });
  terminal.Press(kKeyUp).Press(kKeyReturn);
  terminal.Press(kKeyTab).Press(kKeySpace).Then([&] {
    const int first = RowOf("(?) Apply the changes?");
    EXPECT_GT(first, 0) << terminal.ScreenText();
    EXPECT_EQ(RowOf("The second line."), first + 1);
    EXPECT_TRUE(CellOf("[ Yes ]").style.reverse) << "the first button has the focus";
    EXPECT_GT(RowOf("[ Yes ]  [ No ]  [ Cancel ]"), first + 1);
    EXPECT_GE(RowOf(" Showcase "), 0);
  });
  terminal.Press(kKeyRight).Press(kKeyReturn);
  terminal.Press('E', kShiftAlt);
  terminal.Press(kKeyEscape).Then([&] { EXPECT_GE(RowOf("Leave the showcase?"), 0); });
  terminal.Press(kKeyEscape);
  // Alt with a letter presses and focuses; Enter presses the focused
  // button, which is not the default one, and Escape cancels a box.
  terminal.Press('A', kShiftAlt).Type("y");
  terminal.Press(kKeyReturn).Press(kKeyEscape);
  terminal.Press(kKeyTab).Press(kKeyReturn);

  EXPECT_EQ(form.ShowModal(), ModalResult::kOk);
  EXPECT_TRUE(terminal.Finished());
  EXPECT_EQ(form.StateText(),
            "edit=C:\\Velmor\xE4\n"
            "extra=0\n"
            "type=cf_custom\n"
            "item=1\n"
            "folder=C:\\Data\n"
            "apply=No\n"
            "escape=No\n"
            "apply=Yes\n"
            "apply=Cancel\n");
}

// A screen too small for what shows says how much is needed, takes no
// keys meanwhile, and shows the forms again once it is large enough; a
// message box wider than the screen counts as well.
TEST(TooSmallTerminalTest, SaysSoUntilTheTerminalGrows) {
  auto* terminal = new ScriptedTerminal(TSize{40, 10});
  std::unique_ptr<Backend> backend = MakeTerminalBackend(std::unique_ptr<TerminalDevice>(terminal));
  TApplication application(*backend);
  Tshowcase* form = nullptr;
  application.CreateForm(form);
  std::vector<std::string> screens;
  auto keep = [&] { screens.push_back(terminal->ScreenText()); };
  terminal->Then(keep).Press(kKeyEscape).Resize(TSize{80, 24}).Then(keep);
  terminal->Press(kKeyTab).Press(kKeyReturn);
  EXPECT_EQ(form->ShowModal(), ModalResult::kOk);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_NE(screens[0].find("The terminal is too small: 78 x 22"), std::string::npos) << screens[0];
  EXPECT_EQ(screens[0].find("Showcase"), std::string::npos) << "nothing else: " << screens[0];
  EXPECT_NE(screens[1].find("Showcase"), std::string::npos) << screens[1];
  EXPECT_TRUE(form->events.empty()) << "Escape was not taken";

  // Its three buttons make the box 31 columns wide.
  terminal->Resize(TSize{30, 24}).Then(keep).Type("n").Resize(TSize{31, 24}).Then(keep).Type("n");
  EXPECT_EQ(application.MessageBox("Go on?", "", MessageButtons::kYesNoCancel), ModalResult::kNo);
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_NE(screens[2].find("31 x 5 needed"), std::string::npos) << screens[2];
  EXPECT_NE(screens[3].find("[ Yes ]  [ No ]  [ Cancel ]"), std::string::npos) << screens[3];
}

// Keys reach the handlers through the application: what a handler throws
// goes to the standard handler's message box, and the form goes on.
TEST_F(BackendTest, ShowsAHandlersExceptionInAMessageBox) {
  Tshowcase& form = Showcase();
  application.SetTitle("Setup");
  form.Btn_apply->OnClick = [](TObject&) { throw std::runtime_error("Disk full"); };
  form.Edt_folder->OnKeyDown = [](TObject&, std::uint16_t& key, TShiftState) {
    if (key == kKeyF1) throw std::runtime_error("No help");
  };
  terminal.Press(kKeyF1).Then([&] {
    EXPECT_GE(RowOf("(X) No help"), 0) << terminal.ScreenText();
    EXPECT_GE(RowOf(" Setup "), 0) << terminal.ScreenText();
  });
  terminal.Press(kKeyReturn).Press('A', kShiftAlt).Then([&] {
    EXPECT_GE(RowOf("(X) Disk full"), 0) << terminal.ScreenText();
  });
  terminal.Press(kKeyReturn).Press(kKeyTab).Press(kKeyReturn);
  EXPECT_EQ(form.ShowModal(), ModalResult::kOk);
}

// A modal form shown from another draws above it and takes the keys; the
// busy cursor shows as a note.
TEST_F(BackendTest, DrawsTheModalFormOnTopAndTheBusyCursorAsANote) {
  Tshowcase& form = Showcase();
  class Question : public TForm {
   public:
    Question() : TForm("question") {
      SetCaption("Question");
      SetBorderStyle(TBorderStyle::kDialog);
      SetClientWidth(180);
      SetClientHeight(48);
      Btn_yes = Add<TButton>("Btn_yes");
      Btn_yes->SetBounds(60, 16, 60, 16);
      Btn_yes->SetCaption("Yes");
      Btn_yes->SetModalResult(ModalResult::kYes);
    }
    TButton* Btn_yes;
  };
  Question* question = nullptr;
  application.CreateForm(question);
  ModalResult answer = ModalResult::kNone;
  form.Btn_apply->OnClick = [&](TObject&) { answer = question->ShowModal(); };
  terminal.Press('A', kShiftAlt).Then([&] {
    const int title = RowOf("+- Question -");
    EXPECT_GT(title, RowOf("Showcase")) << terminal.ScreenText();
    EXPECT_TRUE(CellOf(" Question ").style.reverse) << "its title shows it takes input";
    EXPECT_FALSE(CellOf(" Showcase ").style.reverse);
    EXPECT_TRUE(CellOf("[ Yes ]").style.reverse) << "its button has the focus";
    Screen().SetCursor(TCursor::kHourGlass);
    EXPECT_EQ(terminal.Shown().RowText(23).substr(64), " Please wait... ");
    Screen().SetCursor(TCursor::kDefault);
  });
  terminal.Press(kKeyReturn).Then([&] {
    EXPECT_EQ(RowOf("Question"), -1) << terminal.ScreenText();
    EXPECT_EQ(terminal.Shown().RowText(23).find("Please wait"), std::string::npos);
  });
  terminal.Press(kKeyTab).Press(kKeyReturn);
  EXPECT_EQ(form.ShowModal(), ModalResult::kOk);
  EXPECT_EQ(answer, ModalResult::kYes);
}

// The drive list's arrows choose a drive, and its folder list follows.
TEST_F(BackendTest, ChoosesADriveByTheArrows) {
  Tshowcase& form = Showcase();
  for (int i = 0; i < 4; ++i) terminal.Press(kKeyTab);
  terminal.Press(kKeyDown).Then([&] { EXPECT_GE(RowOf("d:"), 0) << terminal.ScreenText(); });
  terminal.Press(kKeyDown).Press(kKeyUp).Press(kKeyUp).Press(kKeyEnd).Press(kKeyReturn);
  EXPECT_EQ(form.ShowModal(), ModalResult::kOk);
  EXPECT_EQ(form.Drives->Drive(), 'D');
  EXPECT_EQ(form.Folders->Directory(), "D:\\");
}

}  // namespace
}  // namespace vk::toolkit::terminal::testing
