// Texts as lines of cells: line breaks, wrapping and access keys.

#include "platform/toolkit/terminal/text_lines.h"

#include <gtest/gtest.h>

namespace vk::toolkit::terminal {
namespace {

// Each case pairs a reason, printed on failure, with the text, the line width and the lines
// WrapText must return; for example, "one   two" at width 4 loses all three spaces at the wrap and
// gives "one" and "two".
TEST(WrapTextTest, BreaksAtLineBreaksAndWrapsAtSpaces) {
  struct Case {
    const char* why;
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR, CR LF and LF each break once", "a\rb\r\nc\nd", 10, {"a", "b", "c", "d"}},
      {"an empty line stays", "a\r\rb", 10, {"a", "", "b"}},
      {"wrapped at the last space that fits", "one two three", 7, {"one two", "three"}},
      {"the spaces at a wrap go", "one   two", 4, {"one", "two"}},
      {"a word longer than the line is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a line as wide as the width stays whole", "exact", 5, {"exact"}},
      {"no text is one empty line", "", 5, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.why;
}

// A doubled ampersand stands for one literal "&" and marks nothing, so "&&&x" becomes "&x" with
// the key at index 1, and a trailing "&" stays as text; Key() gives the marked letter upper-cased,
// and gives 0 when there is none.
TEST(ParseAccessKeyTest, MarksTheLetterAfterTheFirstAmpersand) {
  struct Case {
    const char* caption;
    const char* text;
    int index;
    char key;
  };
  const Case cases[] = {
      {"&Ok", "Ok", 0, 'O'},
      {"Save &as", "Save as", 5, 'A'},
      {"A && B", "A & B", -1, 0},
      {"&&&x", "&x", 1, 'X'},
      {"none", "none", -1, 0},
      {"trailing&", "trailing&", -1, 0},
      {"&\xE4nderung", "\xE4nderung", 0, '\xC4'},
  };
  for (const Case& c : cases) {
    const AccessText parsed = ParseAccessKey(c.caption);
    EXPECT_EQ(parsed.text, c.text) << c.caption;
    EXPECT_EQ(parsed.accessIndex, c.index) << c.caption;
    EXPECT_EQ(parsed.Key(), c.key) << c.caption;
  }
}

}  // namespace
}  // namespace vk::toolkit::terminal
