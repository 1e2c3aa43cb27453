// What the lint of setup.inf and of templates names: lines that setup reads
// otherwise than their writer meant, and nothing in a clean file.

#include "media/ini_lint.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/media/media_fixture.h"

namespace vk::media::testing {
namespace {

// One lint case: why is the failure message, text is the whole setup.inf handed to the lint, and
// expected is the formatted problem text it must yield.
struct LintCase {
  const char* why;
  std::string text;
  // With more than one problem, the lines go joined by "\n" and without a final "\n", because the
  // test adds that last one itself.
  const char* expected;  // the problem's line; empty for none
};

class IniLintTest : public ::testing::TestWithParam<LintCase> {};

// Lines ends every formatted problem with "\n", so a non-empty expected gets one "\n" added, while
// an empty one demands that the lint finds nothing at all.
TEST_P(IniLintTest, NamesTheLine) {
  Problems problems;
  LintIniText(GetParam().text, "t.inf", problems);
  const std::string lines = Lines(problems);
  if (std::string(GetParam().expected).empty()) {
    EXPECT_EQ(lines, "") << GetParam().why;
  } else {
    EXPECT_EQ(lines, std::string(GetParam().expected) + "\n") << GetParam().why;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniLintTest,
    ::testing::Values(
        LintCase{"comments, blanks, quotes and every line end are fine",
                 "; note\r\n[a]\r\n  k = \"v\" \n\n[b]\rk=v", ""},
        LintCase{"a byte-order mark is skipped", "\xEF\xBB\xBF[a]\r\nk=v\r\n", ""},
        LintCase{"a repeated section is read only once", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n",
                 "warning: t.inf line 3: section [A] again; setup reads only its first one"},
        LintCase{"a repeated key is read only once", "[a]\r\nk=1\r\nK=2\r\n",
                 "warning: t.inf line 3: key K again; setup reads only its first value"},
        LintCase{"a line without = is a key with an empty value", "[a]\r\nlonely\r\n",
                 "warning: t.inf line 2: a line without \"=\"; setup reads it as the key lonely "
                 "with an empty value"},
        LintCase{"UTF-8 letters come out as two characters each",
                 "[a]\r\nk=Gr\xC3\xBC\xC3\x9F"
                 "e\r\n",
                 "warning: t.inf: the text looks like UTF-8; setup shows it as Windows-1252, so "
                 "letters beyond ASCII come out wrong"},
        LintCase{"Windows-1252 letters are what setup expects",
                 "[a]\r\nk=Gr\xFC\xDF"
                 "e\r\n",
                 ""},
        LintCase{"a header without ] still opens its section", "[a]\r\n[b\r\nk=v\r\n[B]\r\n",
                 "warning: t.inf line 2: a section header without \"]\"; setup reads it as the "
                 "section [b]\nwarning: t.inf line 4: section [B] again; setup reads only its "
                 "first one"},
        LintCase{"a quoted value of 1023 characters is whole",
                 "[a]\r\nk=\"" + std::string(1023, 'x') + "\"\r\n", ""}));

}  // namespace
}  // namespace vk::media::testing
