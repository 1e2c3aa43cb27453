/*
 * Lays out and draws a modal message box and turns keys into its answer. LayOut wraps the text to
 * a width taken from the screen. It then sizes the box to the widest of the icon mark plus text,
 * the button row and the caption. Draw recomputes the layout from the grid's size, clips to the
 * box while drawing, and restores a whole-screen clip afterwards. Key moves focused_ among
 * answers_, which the constructor builds from the request's buttons in the order they are drawn.
 * It returns an answer only for keys that close the box.
 */
#include "platform/toolkit/terminal/message_box_view.h"

#include <algorithm>

#include "platform/toolkit/terminal/control_view.h"
#include "platform/toolkit/terminal/text_lines.h"

namespace vk::toolkit::terminal {
namespace {

// Lines as long as a reader takes in at once, unless the screen is
// narrower.
constexpr int kPreferredTextWidth = 60;
// Below this width the text stops getting narrower, so on a very narrow screen the box is wider
// than the screen.
constexpr int kNarrowestTextWidth = 20;
// The frame and a space inside it on either side.
constexpr int kSideCells = 4;
// Blank cells between neighbouring buttons.
constexpr int kButtonGap = 2;

std::string_view IconMark(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError:
      return "(X) ";
    case MessageIcon::kExclamation:
      return "(!) ";
    case MessageIcon::kInformation:
      return "(i) ";
    case MessageIcon::kQuestion:
      return "(?) ";
    case MessageIcon::kNone:
      break;
  }
  return "";
}

// The brackets put two characters before the caption, so the access letter's index moves by 2. An
// index of -1 (no letter) stays as it is.
AccessText ButtonText(ModalResult answer) {
  AccessText text = ParseAccessKey(MessageBoxButtonCaption(answer));
  text.text = "[ " + text.text + " ]";
  if (text.accessIndex >= 0) text.accessIndex += 2;
  return text;
}

int ButtonsWidth(const std::vector<ModalResult>& answers) {
  int width = 0;
  for (ModalResult answer : answers) width += static_cast<int>(ButtonText(answer).text.size());
  // Example: buttons 6 and 10 cells wide need 6 + 10 + 2 = 18 cells.
  return width + kButtonGap * (static_cast<int>(answers.size()) - 1);
}

}  // namespace

MessageBoxView::MessageBoxView(MessageBoxRequest request)
    : request_(std::move(request)), answers_(MessageBoxAnswers(request_.buttons)) {}

MessageBoxView::Layout MessageBoxView::LayOut(TSize screen) const {
  const int mark = static_cast<int>(IconMark(request_.icon).size());
  // Example: on an 80-column screen with a 4-cell mark, room is 72 and the text wraps at min(60,
  // 72) = 60. On a 20-column screen, room would be 12 and is raised to 20.
  const int room = std::max(screen.width - kSideCells - mark, kNarrowestTextWidth);
  Layout layout;
  layout.lines = WrapText(request_.text, std::min(kPreferredTextWidth, room));
  int widest = 0;
  for (const std::string& line : layout.lines)
    widest = std::max(widest, static_cast<int>(line.size()));
  // The caption plus the space drawn on either side of it.
  const int caption = static_cast<int>(request_.caption.size()) + 2;
  const int inner = std::max({mark + widest, ButtonsWidth(answers_), caption});
  // The frame, the text, a blank row and the buttons.
  layout.size = TSize{inner + kSideCells, static_cast<int>(layout.lines.size()) + 4};
  return layout;
}

TSize MessageBoxView::Needed(TSize screen) const { return LayOut(screen).size; }

void MessageBoxView::Draw(TextGrid& grid) const {
  const Layout layout = LayOut(grid.Size());
  const TSize screen = grid.Size();
  const TRect box =
      MakeRect((screen.width - layout.size.width) / 2, (screen.height - layout.size.height) / 2,
               layout.size.width, layout.size.height);
  const CellStyle style = StyleOf(kColorWindowText, kColorButtonFace);
  grid.SetClip(box);
  grid.Fill(box, style);
  grid.Frame(box, style);
  if (!request_.caption.empty()) {
    CellStyle title = style;
    title.bold = true;
    grid.Text(box.left + 1, box.top, " " + request_.caption + " ", title);
  }
  const std::string_view mark = IconMark(request_.icon);
  // The mark goes on the first text row. Every line is indented by the mark's width, so wrapped
  // lines stay aligned.
  grid.Text(box.left + 2, box.top + 1, mark, style);
  int row = box.top + 1;
  for (const std::string& line : layout.lines) {
    grid.Text(box.left + 2 + static_cast<int>(mark.size()), row++, line, style);
  }
  // The buttons are centred on the row just above the bottom frame, and the focused one is drawn
  // in reverse video.
  int column = box.left + (box.Width() - ButtonsWidth(answers_)) / 2;
  for (std::size_t i = 0; i < answers_.size(); ++i) {
    const AccessText text = ButtonText(answers_[i]);
    CellStyle buttonStyle = style;
    buttonStyle.reverse = i == focused_;
    DrawAccessText(grid, column, box.bottom - 2, text, buttonStyle);
    column += static_cast<int>(text.text.size()) + kButtonGap;
  }
  // Later drawing gets the whole screen back.
  grid.SetClip(TRect{0, 0, screen.width, screen.height});
}

std::optional<ModalResult> MessageBoxView::Key(const TerminalInput& input) {
  if (input.kind != TerminalInput::Kind::kKey) return std::nullopt;
  const std::size_t count = answers_.size();
  const bool back = (input.key == kKeyTab && (input.shift & kShiftShift)) ||
                    input.key == kKeyLeft || input.key == kKeyUp;
  const bool forward = (input.key == kKeyTab && !(input.shift & kShiftShift)) ||
                       input.key == kKeyRight || input.key == kKeyDown;
  // Moving wraps around. Example: with 3 buttons, going back from 0 gives 2.
  if (back) focused_ = (focused_ + count - 1) % count;
  if (forward) focused_ = (focused_ + 1) % count;
  if (input.key == kKeyReturn || input.key == kKeySpace) return answers_[focused_];
  if (input.key == kKeyEscape) return ClosedMessageBoxAnswer(request_.buttons);
  // A letter key arrives as its upper-case virtual key and is compared as a char with each
  // button's access key. Keys held with Control never press a button this way.
  if (input.key != 0 && !(input.shift & kShiftControl)) {
    for (ModalResult answer : answers_) {
      if (ButtonText(answer).Key() == static_cast<char>(input.key)) return answer;
    }
  }
  return std::nullopt;
}

}  // namespace vk::toolkit::terminal
