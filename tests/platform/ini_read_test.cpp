// Reading INI files the way setup.inf is read: the private-profile rules for
// names, values, numbers and flags, and files that are damaged or odd.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/files/host_path_files.h"
#include "platform/files/ini_file.h"
#include "tests/support/temporary_folder.h"

namespace vk::platform {
namespace {

using testing::TemporaryFolder;
using testing::WriteFile;

// Builds a string of count copies of c, so values at and past the 1023-character limit can be
// spelled out without long literals.
std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

// Each test gets its own temporary folder, and Open always writes to the same setup.inf inside it.
class IniReadTest : public ::testing::Test {
 protected:
  HostPathFiles host;
  TemporaryFolder folder;
  // Members are initialised in declaration order, so folder must stay declared before path, which
  // is built from it.
  std::filesystem::path path = folder / "setup.inf";

  // Each call overwrites the file at path, so a loop over cases replaces the previous case's file
  // before opening a new reader on it.
  TIniFile Open(std::string_view content) {
    WriteFile(path, content);
    return TIniFile(host.Files(), path);
  }
};

// One lookup: the file's bytes, the section and key asked for, and the expected result; why is
// streamed into the failure message to name the failing row.
struct StringCase {
  const char* why;
  std::string content;
  std::string section;
  std::string key;
  std::string expected;  // with the default "_"
};

// Every lookup passes the default "_", so an expected "_" means nothing was found, while "" means
// an empty value was found. In the quote cases only one matching pair around the whole value goes:
// ""a"" loses its outer pair and gives "a" with quotes, while "a' has mismatched ends and stays
// whole.
TEST_F(IniReadTest, ReadStringFollowsTheProfileRules) {
  // 2000 characters is well past the 1023 kept, so the case shows the cut, and the next case shows
  // that exactly 1023 is not cut.
  const std::string longValue = Repeat('v', 2000);
  // The NUL case builds both strings with explicit lengths, 11 and 3, because constructing from a
  // plain literal would stop at the first zero byte.
  const StringCase cases[] = {
      {"plain value", "[s]\r\nk=v\r\n", "s", "k", "v"},
      {"section and key match without regard to case", "[Software]\r\nName=x\r\n", "SOFTWARE",
       "nAME", "x"},
      {"Windows-1252 letters fold too", "[\xC4rger]\r\n\xE9t\xE9=x\r\n", "\xE4rger", "\xC9T\xC9",
       "x"},
      {"blanks around names and value are removed", "  [ s ]  \r\n\t k \t=  a b \t\r\n", "s", "k",
       "a b"},
      {"blanks around the looked-up names too", "[s]\r\nk=v\r\n", " s ", "\tk ", "v"},
      {"empty value is a value", "[s]\r\nk=\r\n", "s", "k", ""},
      {"blank value is an empty value", "[s]\r\nk=   \r\n", "s", "k", ""},
      {"missing key gives the default", "[s]\r\nk=v\r\n", "s", "other", "_"},
      {"missing section gives the default", "[s]\r\nk=v\r\n", "t", "k", "_"},
      {"a key of another section is not seen", "[a]\r\nk=1\r\n[b]\r\n", "b", "k", "_"},
      {"double quotes around the whole value go", "[s]\r\nk=\"  a  \"\r\n", "s", "k", "  a  "},
      {"single quotes around the whole value go", "[s]\r\nk='a'\r\n", "s", "k", "a"},
      {"quotes inside the value stay", "[s]\r\nk=a \"b\"\r\n", "s", "k", "a \"b\""},
      {"unmatched quotes stay", "[s]\r\nk=\"a'\r\n", "s", "k", "\"a'"},
      {"a lone quote stays", "[s]\r\nk=\"\r\n", "s", "k", "\""},
      {"only the outer pair goes", "[s]\r\nk=\"\"a\"\"\r\n", "s", "k", "\"a\""},
      {"the first of repeated keys wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
      {"the first of repeated sections wins", "[s]\r\nk=1\r\n[S]\r\nk=2\r\n", "s", "k", "1"},
      {"keys only in a repeated section are not seen", "[s]\r\na=1\r\n[s]\r\nb=2\r\n", "s", "b",
       "_"},
      {"comment lines are skipped", "[s]\r\n;k=1\r\n  ; k=2\r\nk=3\r\n", "s", "k", "3"},
      {"a semicolon inside a value is part of it", "[s]\r\nk=a ; b\r\n", "s", "k", "a ; b"},
      {"a line without '=' is a key with an empty value", "[s]\r\nk\r\n", "s", "k", ""},
      {"the first '=' parts key and value", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
      {"text after the closing bracket is ignored", "[s] trailing\r\nk=v\r\n", "s", "k", "v"},
      {"a header without ']' opens the section named by the rest of its line",
       "[s]\r\n[ t u \r\nk=v\r\n", "t u", "k", "v"},
      {"so its keys no longer belong to the section before", "[s]\r\n[t\r\nk=v\r\n", "s", "k",
       "_"},
      {"LF line ends", "[s]\nk=v\nj=w\n", "s", "j", "w"},
      {"CR line ends", "[s]\rk=v\rj=w\r", "s", "j", "w"},
      {"no final line break", "[s]\r\nk=v", "s", "k", "v"},
      {"keys before any section belong to none", "k=v\r\n[s]\r\n", "s", "k", "_"},
      {"an empty section name is a name", "[]\r\nk=v\r\n", "", "k", "v"},
      {"a byte-order mark before the first header", "\xEF\xBB\xBF[s]\r\nk=v\r\n", "s", "k", "v"},
      {"a value is cut to 1023 characters", "[s]\r\nk=" + longValue + "\r\n", "s", "k",
       Repeat('v', 1023)},
      {"a value of exactly 1023 characters is whole", "[s]\r\nk=" + Repeat('v', 1023) + "\r\n", "s",
       "k", Repeat('v', 1023)},
      {"a NUL byte is just a byte", std::string("[s]\r\nk=a\0b\r\n", 11), "s", "k",
       std::string("a\0b", 3)},
      {"bytes above 127 pass untouched", "[s]\r\nk=\xE4\xF6\xFC\x80\r\n", "s", "k",
       "\xE4\xF6\xFC\x80"},
  };
  // Each case gets a fresh reader, since Open has just rewritten the shared file.
  for (const StringCase& each : cases) {
    TIniFile ini = Open(each.content);
    EXPECT_EQ(ini.ReadString(each.section, each.key, "_"), each.expected) << each.why;
  }
}

// The default is handed back without its trailing blanks, as the Windows
// functions do; a value found is never touched.
TEST_F(IniReadTest, TheDefaultLosesItsTrailingBlanks) {
  // The value starts with v and ends with a quote, so no outer pair is stripped and it has no
  // trailing blank; the last check shows a found value comes back exactly, inner blanks and quotes
  // included.
  TIniFile ini = Open("[s]\r\nk=v  \"  \"\r\n");
  EXPECT_EQ(ini.ReadString("s", "missing", "default  "), "default");
  // Only trailing blanks are taken off the default; leading blanks stay.
  EXPECT_EQ(ini.ReadString("s", "missing", "  lead"), "  lead");
  // A default made only of blanks becomes empty.
  EXPECT_EQ(ini.ReadString("s", "missing", "   "), "");
  EXPECT_EQ(ini.ReadString("s", "k", "default  "), "v  \"  \"");
}

struct IntegerCase {
  const char* value;  // nullptr: the key is missing
  std::int32_t expected;  // with the default -7
};

// Only text that is a number as a whole converts, with quotes around the whole value stripped
// first. 0x1F is 16 + 15 = 31; $FFFFFFFF is taken as a 32-bit pattern and gives -1, while decimal
// 2147483648 is out of range and gives the default. A sign before $, a lone prefix, trailing text
// or a blank inside the quotes all give -7.
TEST_F(IniReadTest, ReadIntegerConvertsDecimalAndHexadecimalOrGivesTheDefault) {
  // The smallest value is written as -2147483647 - 1 because the literal 2147483648 does not fit
  // an int before it is negated.
  const IntegerCase cases[] = {
      {"42", 42},          {"-5", -5},          {"+5", 5},
      {"0x1F", 31},        {"0X1f", 31},        {"$1F", 31},
      {"$ff", 255},        {"0xFFFFFF", 16777215}, {"$FFFFFFFF", -1},
      {"$7FFFFFFF", 2147483647}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"0", 0},            {"007", 7},          {"\"  42\"", 42},
      // Not a number as a whole: the default.
      {"0x", -7},          {"$", -7},           {"0x$1", -7},
      {"42abc", -7},       {"4 2", -7},         {"\"42 \"", -7},
      {"1.5", -7},         {"word", -7},        {"", -7},
      {"-", -7},           {"-$1F", -7},        {"$1G", -7},
      {"x1F", -7},         {"2147483648", -7},  {"-2147483649", -7},
      {"$100000000", -7},  {"99999999999999999999", -7},
      {nullptr, -7},
  };
  for (const IntegerCase& each : cases) {
    std::string content = "[s]\r\n";
    // A null value leaves [s] empty, so the key is missing rather than empty.
    if (each.value != nullptr) content += std::string("k=") + each.value + "\r\n";
    TIniFile ini = Open(content);
    // A null pointer cannot be streamed as text, so "(missing)" is shown in its place.
    EXPECT_EQ(ini.ReadInteger("s", "k", -7), each.expected)
        << (each.value == nullptr ? "(missing)" : each.value);
  }
}

struct BoolCase {
  const char* value;  // nullptr: the key is missing
  bool withTrue;      // result with the default true
  bool withFalse;     // result with the default false
};

// Each value is read with both defaults: when the two results differ, the default was used. Words,
// even "false", and empty or missing values give the default. Any non-zero integer, decimal or
// hexadecimal, is true, and zero in either form is false.
TEST_F(IniReadTest, ReadBoolIsNonZeroWithWordsAndEmptyGivingTheDefault) {
  const BoolCase cases[] = {
      {"1", true, true},     {"2", true, true},      {"-1", true, true},
      {"0x10", true, true},  {"0", false, false},    {"$0", false, false},
      {"true", true, false}, {"yes", true, false},   {"false", true, false},
      {"", true, false},     {nullptr, true, false},
  };
  for (const BoolCase& each : cases) {
    std::string content = "[s]\r\n";
    if (each.value != nullptr) content += std::string("k=") + each.value + "\r\n";
    TIniFile ini = Open(content);
    const char* shown = each.value == nullptr ? "(missing)" : each.value;
    EXPECT_EQ(ini.ReadBool("s", "k", true), each.withTrue) << shown;
    EXPECT_EQ(ini.ReadBool("s", "k", false), each.withFalse) << shown;
  }
}

// No file is created here; a reader over an absent path must answer with defaults and report no
// sections instead of failing.
TEST_F(IniReadTest, MissingFileReadsAsEmpty) {
  TIniFile ini(host.Files(), folder / "absent.inf");
  EXPECT_EQ(ini.ReadString("s", "k", "_"), "_");
  EXPECT_EQ(ini.ReadInteger("s", "k", 3), 3);
  EXPECT_FALSE(ini.SectionExists("s"));
}

TEST_F(IniReadTest, AFolderInThePlaceOfTheFileReadsAsEmpty) {
  // A directory occupies the file's path, and reading must still fall back to the default.
  std::filesystem::create_directories(folder / "setup.inf");
  TIniFile ini(host.Files(), folder / "setup.inf");
  EXPECT_EQ(ini.ReadString("s", "k", "_"), "_");
}

// Damaged files are read without a crash; what can be found is found.
TEST_F(IniReadTest, DamagedFilesGiveDefaultsWhereKeysAreMissing) {
  // 131 is odd, so each run of 256 indices yields every byte value once (i=0 gives 7, i=1 gives
  // 138). The 4096 bytes are 16 such runs and include NUL, CR, LF, brackets, '=' and ';'.
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 131 + 7) % 256));
  // Covered are an empty file, random bytes, one endless line, a 100000-character header without
  // ']', NULs instead of line breaks, keys before any section, stray punctuation, and thousands of
  // bare LFs or CRs.
  const std::string cases[] = {
      "",
      binary,
      std::string(100000, 'x'),
      "[" + std::string(100000, 's'),
      std::string("\0\0\0[s]\0k=v", 11),
      "k=v\r\nj=w\r\n",
      "]]]]\r\n[[[[\r\n====\r\n;;;;\r\n",
      std::string(5000, '\n'),
      std::string(5000, '\r'),
  };
  for (const std::string& content : cases) {
    // A well-formed section after each damaged prefix must still be found; the leading CRLF ends
    // whatever line the prefix left open, such as the unclosed header.
    TIniFile ini = Open(content + "\r\n[found]\r\nkey=yes\r\n");
    EXPECT_EQ(ini.ReadString("velmor-kit", "version", "_"), "_");
    EXPECT_EQ(ini.ReadInteger("software", "medium", -1), -1);
    EXPECT_EQ(ini.ReadString("found", "key", "_"), "yes");
    // The result is not checked; listing sections over damaged content only has to finish.
    ini.ReadSections();
  }
}

TEST_F(IniReadTest, SectionsAndKeysAreListedOnceInFileOrder) {
  // Holds a key before any section, a comment, F1 repeating f1 in other case, a line without '=',
  // a line with an empty name, an empty section, and [files] repeating [Files].
  TIniFile ini = Open(
      "k=before\r\n[Files]\r\ntotal=2\r\nf1=a\r\n;f9=c\r\nF1=dup\r\nodd\r\n=nokey\r\n"
      "[Other]\r\n[files]\r\nf2=b\r\n");
  // Each section is listed once, spelled as it first appears; the repeated [files] adds no entry.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Files", "Other"}));
  // Only the first [Files] counts: F1 repeats f1, ;f9 is a comment, =nokey has no name, and f2
  // sits in the repeated section, leaving total, f1 and odd.
  EXPECT_EQ(ini.ReadSection("FILES"), (std::vector<std::string>{"total", "f1", "odd"}));
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_TRUE(ini.ValueExists("files", "ODD"));
  EXPECT_FALSE(ini.ValueExists("files", "f2"));
  // An unknown section gives an empty list, not an error.
  EXPECT_TRUE(ini.ReadSection("missing").empty());
}

// Another writer's change is seen by the next read.
TEST_F(IniReadTest, ReadsSeeTheFileChangedByAnotherWriter) {
  TIniFile ini = Open("[s]\r\nk=old\r\n");
  EXPECT_EQ(ini.ReadString("s", "k", "_"), "old");
  // The file is replaced behind the reader's back with longer content, and the next read must
  // return the new value.
  WriteFile(path, "[s]\r\nk=new, and longer\r\n");
  EXPECT_EQ(ini.ReadString("s", "k", "_"), "new, and longer");
  // Once the file is gone, reads fall back to the default again.
  std::filesystem::remove(path);
  EXPECT_EQ(ini.ReadString("s", "k", "_"), "_");
}

}  // namespace
}  // namespace vk::platform
