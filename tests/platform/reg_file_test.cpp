// .reg files: import of both formats with every kind of value, the
// malformed lines that are skipped while the rest imports, and export that
// reads back into the same store.

#include "platform/registry/reg_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/sqlite_registry.h"
#include "tests/support/temporary_folder.h"

namespace vk::platform {
namespace {

namespace fs = std::filesystem;

// REG_SZ data as the store keeps it: the text plus one terminating NUL, so Sz("") is a single zero
// byte.
std::string Sz(std::string_view text) { return std::string(text) + '\0'; }

// Lines joined with CRLF, as the registry editor writes them.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// UTF-8 text as a version 5.00 file: byte-order mark and UTF-16LE.
std::string Utf16File(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t code = lead;
    // The lead byte gives the sequence length, and the mask keeps its payload bits. For é, bytes
    // C3 A9: C3 is below E0, so the length is 2; C3 & 1F = 03, then 03 << 6 | 29 = E9. The input
    // is assumed to be valid UTF-8.
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > 1) code = lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) code = code << 6 | (utf8[i + k] & 0x3F);
    i += length;
    auto put = [&out](char16_t unit) {
      out += static_cast<char>(unit & 0xFF);
      out += static_cast<char>(unit >> 8);
    };
    // Code points from 10000 hex upward become a surrogate pair, each unit written low byte first.
    // For U+10000 the offset is 0, giving D800 and then DC00.
    if (code >= 0x10000) {
      put(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<char16_t>(code));
    }
  }
  return out;
}

class RegFileTest : public ::testing::Test {
 protected:
  // Each test gets a fresh SQLite store in its own temporary folder.
  void SetUp() override { registry_ = OpenSqliteRegistry(folder_ / "registry.db"); }

  RegistryValue Read(HKEY root, std::string_view path, std::string_view name,
                     Registry* registry = nullptr) {
    Registry& store = registry != nullptr ? *registry : *registry_;
    HKEY key{};
    // A missing value leaves the preset type FFFFFFFF and the data "missing" in place, while an
    // unopenable key returns "no key". Checks can therefore tell an absent value from an absent
    // key by the data alone, which relies on RegQueryValueExA leaving value untouched when it
    // fails.
    RegistryValue value{0xFFFFFFFFu, "missing"};
    if (store.RegOpenKeyA(root, path, &key) != ERROR_SUCCESS) return {0xFFFFFFFFu, "no key"};
    store.RegQueryValueExA(key, name, &value);
    store.RegCloseKey(key);
    return value;
  }

  bool Exists(HKEY root, std::string_view path) {
    HKEY key{};
    if (registry_->RegOpenKeyA(root, path, &key) != ERROR_SUCCESS) return false;
    registry_->RegCloseKey(key);
    return true;
  }

  // Every key and value of a store, in a fixed order, names in their case.
  static std::vector<std::string> Dump(Registry& registry) {
    std::vector<std::string> lines;
    // Only these three roots are dumped, each under its printed name, so keys under any other root
    // are not compared.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      DumpKey(registry, root, std::string(RootKeyName(root)), &lines);
    }
    return lines;
  }
  static void DumpKey(Registry& registry, HKEY key, const std::string& name,
                      std::vector<std::string>* lines) {
    lines->push_back("[" + name + "]");
    std::string valueName;
    RegistryValue value;
    // Values are read by index until the store stops returning ERROR_SUCCESS. Each is listed as
    // its name, its numeric type and its data in lower-case hex; for example, a REG_DWORD of 42
    // reads as "  Dword 4 2a000000".
    for (std::uint32_t i = 0; registry.RegEnumValueA(key, i, &valueName, &value) == ERROR_SUCCESS;
         ++i) {
      std::string hex;
      for (char c : value.data) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
        hex += byte;
      }
      lines->push_back("  " + valueName + " " + std::to_string(value.type) + " " + hex);
    }
    std::vector<std::string> children;
    // Subkey names are all collected before any child is opened. Each child is then opened from
    // its parent's handle and named by appending to the parent's path.
    for (std::uint32_t i = 0; registry.RegEnumKeyA(key, i, &valueName) == ERROR_SUCCESS; ++i) {
      children.push_back(valueName);
    }
    for (const std::string& child : children) {
      HKEY handle{};
      ASSERT_EQ(registry.RegOpenKeyA(key, child, &handle), ERROR_SUCCESS);
      DumpKey(registry, handle, name + "\\" + child, lines);
      registry.RegCloseKey(handle);
    }
  }

  // Line numbers of the skipped lines.
  static std::vector<int> SkippedLines(const RegImportResult& result) {
    std::vector<int> numbers;
    for (const RegFileNote& note : result.skipped) numbers.push_back(note.line);
    return numbers;
  }

  // The store as importing kEveryKind leaves it.
  void ExpectEveryKind();

  // Declared first, so the store closes before its folder goes.
  vk::testing::TemporaryFolder folder_;
  std::unique_ptr<Registry> registry_;
};

// Every kind of line the registry editor reads, in REGEDIT4.
const std::vector<std::string> kEveryKind = {
    "REGEDIT4",
    "",
    "; a comment",
    "# another comment",
    "[HKEY_CLASSES_ROOT\\.txt]",
    "@=\"txtautofile\"",
    "",
    "[hkey_classes_root\\txtautofile\\shell\\open\\command]",
    "@=\"C:\\\\Prog\\\\edit.exe \\\"%1\\\"\"",
    "[HKEY_CURRENT_USER\\Software\\Demo]",
    "\"String\"=\"plain\"",
    "\"Spaced\" = \"around equals\"   ; trailing comment",
    "\"With=Equals;and'quotes\\\"\"=\"x\"",
    "\"Empty\"=\"\"",
    "\"\"=\"also the default\"",
    "\"Dword\"=dword:0000002a",
    "\"Short\"=DWORD:1",
    "\"Binary\"=hex:00,01,fe,FF",
    "\"EmptyBinary\"=hex:",
    "\"Expand\"=hex(2):25,50,41,54,48,25,00",
    "\"ExpandNoZero\"=hex(2):25,50,41,54,48,25",
    "\"Multi\"=hex(7):6f,6e,65,00,74,77,6f,00,00",
    "\"None\"=hex(0):01,02",
    "\"Qword\"=hex(b):01,00,00,00,00,00,00,00",
    "\"Long\"=hex:01,02,03,\\",
    "  04,05,\\   ; a comment after the continuation",
    "; a comment line inside the value",
    "  06",
    "\"Latin\"=\"caf\xE9 \x80\"",
    "[HKEY_LOCAL_MACHINE\\Software\\Gone]",
    "\"x\"=\"y\"",
    "[HKEY_LOCAL_MACHINE\\Software\\Gone\\Deeper]",
    "[-HKEY_LOCAL_MACHINE\\Software\\Gone]",
    "[-HKEY_LOCAL_MACHINE\\Software\\NeverThere]",
    "[HKEY_LOCAL_MACHINE\\Software\\Kept]",
    "\"keep\"=\"1\"",
    "\"drop\"=\"2\"",
    "\"drop\"=-",
    "\"neverThere\"=-",
};

void RegFileTest::ExpectEveryKind() {
  // Reads from the fixture's own store. Each expectation matches the line of kEveryKind that has
  // the same value name.
  auto value = [this](HKEY root, std::string_view path, std::string_view name) {
    return Read(root, path, name);
  };
  const std::string demo = "Software\\Demo";
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, ".txt", ""), (RegistryValue{REG_SZ, Sz("txtautofile")}));
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "txtautofile\\shell\\open\\command", "").data,
            Sz("C:\\Prog\\edit.exe \"%1\""));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "String"), (RegistryValue{REG_SZ, Sz("plain")}));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Spaced").data, Sz("around equals"));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "With=Equals;and'quotes\"").data, Sz("x"));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Empty").data, Sz(""));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "").data, Sz("also the default"));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Dword"),
            (RegistryValue{REG_DWORD, std::string("\x2a\0\0\0", 4)}));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Short"),
            (RegistryValue{REG_DWORD, std::string("\x01\0\0\0", 4)}));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Binary"),
            (RegistryValue{REG_BINARY, std::string("\x00\x01\xfe\xff", 4)}));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "EmptyBinary"), (RegistryValue{REG_BINARY, ""}));
  // hex(2) data ending in a zero byte are stored as given, and a zero byte is added when they do
  // not end in one, so Expand and ExpandNoZero store the same bytes.
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Expand"), (RegistryValue{REG_EXPAND_SZ, Sz("%PATH%")}));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "ExpandNoZero").data, Sz("%PATH%"));
  // hex(7) keeps every byte, including the final double NUL, and hex(0) and hex(b) give REG_NONE
  // and REG_QWORD with their bytes unchanged.
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Multi"),
            (RegistryValue{REG_MULTI_SZ, std::string("one\0two\0\0", 9)}));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "None"), (RegistryValue{REG_NONE, "\x01\x02"}));
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Qword"),
            (RegistryValue{REG_QWORD, std::string("\x01\0\0\0\0\0\0\0", 8)}));
  // The three lines of Long join into one value across the continuations, the trailing comment and
  // the whole comment line between them.
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Long").data, "\x01\x02\x03\x04\x05\x06");
  // REGEDIT4 is 8-bit text, so the bytes E9 and 80 are stored unchanged.
  EXPECT_EQ(value(HKEY_CURRENT_USER, demo, "Latin").data, Sz("caf\xE9 \x80"));
  // Deleting Gone with [-...] also removed its subkey Deeper. Deleting NeverThere, which never
  // existed, is not a skipped line, and "drop"=- removed only that value.
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, "Software\\Gone", "x").data, "no key");
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, "Software\\Kept", "keep").data, Sz("1"));
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, "Software\\Kept", "drop").data, "missing");
}

TEST_F(RegFileTest, ImportsEveryKindOfLineFromRegedit4) {
  RegImportResult result = ImportRegFile(*registry_, Lines(kEveryKind));
  EXPECT_TRUE(result.recognised);
  // No line is skipped and nothing warns, so every comment and blank line in the file is accepted.
  EXPECT_EQ(SkippedLines(result), std::vector<int>{});
  EXPECT_TRUE(result.warnings.empty());
  ExpectEveryKind();
  EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE, "Software\\Gone\\Deeper"));
}

// The same lines in version 5.00 as UTF-16LE: texts come back as
// Windows-1252, and hex string data are UTF-16 pairs.
TEST_F(RegFileTest, ImportsVersion5InUtf16) {
  std::vector<std::string> lines;
  for (const std::string& line : kEveryKind) {
    // In version 5.00, string-typed hex data are UTF-16LE, so each ASCII byte gains a 00 byte, yet
    // the stored values must equal the REGEDIT4 ones.
    if (line.starts_with("\"Expand\"")) {
      lines.push_back("\"Expand\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00");
    } else if (line.starts_with("\"ExpandNoZero\"")) {
      lines.push_back("\"ExpandNoZero\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00");
    } else if (line.starts_with("\"Multi\"")) {
      lines.push_back("\"Multi\"=hex(7):6f,00,6e,00,65,00,00,00,74,00,77,00,6f,00,00,00,00,00");
    } else if (line.starts_with("\"Latin\"")) {
      lines.push_back("\"Latin\"=\"caf\xC3\xA9 \xE2\x82\xAC\"");  // UTF-8 of "café €"
    } else if (line == "REGEDIT4") {
      lines.push_back("Windows Registry Editor Version 5.00");
    } else {
      lines.push_back(line);
    }
  }
  lines.push_back("[HKEY_CURRENT_USER\\Software\\\xCE\xA9mega]");  // Ω is not in Windows-1252
  // The bytes AC 20 00 00 are the UTF-16 units 20AC and 0, which are stored as the Windows-1252
  // byte 80 plus its NUL.
  lines.push_back("\"Euro\"=hex(1):ac,20,00,00");
  RegImportResult result = ImportRegFile(*registry_, Utf16File(Lines(lines)));
  EXPECT_TRUE(result.recognised);
  EXPECT_EQ(SkippedLines(result), std::vector<int>{});
  ExpectEveryKind();
  ASSERT_EQ(result.warnings.size(), 1u);
  // Lines count from 1, and the Ω key is the second-to-last line, so its number is lines.size() -
  // 1. That warning is the only one, and the key is created with '?' in place of Ω.
  EXPECT_EQ(result.warnings[0].line, static_cast<int>(lines.size()) - 1);
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\?mega", "Euro").data, Sz("\x80"));
}

// Version 5.00 saved as 8-bit text: texts are Windows-1252 bytes.
TEST_F(RegFileTest, ImportsVersion5AsEightBitText) {
  // An 8-bit version 5.00 file keeps the Windows-1252 bytes of names and strings, but its hex(2)
  // data are still read as UTF-16LE: 25 00 54 00 00 00 gives "%T" with its NUL.
  std::string file =
      Lines({"Windows Registry Editor Version 5.00", "", "[HKEY_CURRENT_USER\\Software\\Caf\xE9]",
             "\"N\xE4me\"=\"V\xE4lue\"", "\"Path\"=hex(2):25,00,54,00,00,00"});
  RegImportResult result = ImportRegFile(*registry_, file);
  EXPECT_EQ(SkippedLines(result), std::vector<int>{});
  // Key and value names also match accented letters without regard to case: upper-case É and Ä in
  // the lookup find the stored é and ä.
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\CAF\xC9", "N\xC4ME").data, Sz("V\xE4lue"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Caf\xE9", "Path").data, Sz("%T"));
}

// A .reg file written on the host in UTF-8 without a mark (by an editor,
// or by vk reg export to a terminal): its texts become Windows-1252, and a
// character outside it becomes '?' with a warning.
TEST_F(RegFileTest, ImportsUtf8WithoutAMark) {
  // Without a byte-order mark, this text is read as UTF-8 and converted: é becomes E9, ö and ß
  // become F6 and DF, and € becomes 80.
  std::string file = Lines({"REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\Caf\xC3\xA9]",
                            "\"Gr\xC3\xB6\xC3\x9F" "e\"=\"1 \xE2\x82\xAC\"",
                            "\"Omega\"=\"\xCE\xA9\""});
  RegImportResult result = ImportRegFile(*registry_, file);
  EXPECT_EQ(SkippedLines(result), std::vector<int>{});
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Caf\xE9", "Gr\xF6\xDF" "e").data, Sz("1 \x80"));
  // Ω has no Windows-1252 byte, so it is stored as '?', with one warning on its own line, the
  // fifth.
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Caf\xE9", "Omega").data, Sz("?"));
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].line, 5);
}

// Each key of a deep tree is opened from its parent, and the export reads
// back into the same tree.
TEST_F(RegFileTest, ExportsADeepTree) {
  HKEY key{};
  ASSERT_EQ(registry_->RegCreateKeyA(HKEY_CURRENT_USER, "Deep", &key), ERROR_SUCCESS);
  // Builds 1500 levels below Deep, alternating k and K, each created from the previous handle,
  // which is closed once its child is open.
  for (int level = 0; level < 1500; ++level) {
    HKEY child{};
    ASSERT_EQ(registry_->RegCreateKeyA(key, level % 2 == 0 ? "k" : "K", &child), ERROR_SUCCESS);
    registry_->RegCloseKey(key);
    key = child;
  }
  ASSERT_EQ(registry_->RegSetValueA(key, "", REG_SZ, "bottom"), ERROR_SUCCESS);
  registry_->RegCloseKey(key);
  std::string exported;
  // The lower-case name deep still finds Deep. The export holds one header per key, Deep plus its
  // 1500 descendants, 1501 in all, since no name or value here contains '['.
  ASSERT_EQ(ExportRegFile(*registry_, RegKeyName{HKEY_CURRENT_USER, "deep"}, &exported),
            ERROR_SUCCESS);
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '['), 1501);
  std::unique_ptr<Registry> copy = OpenSqliteRegistry(folder_ / "copy.db");
  EXPECT_EQ(SkippedLines(ImportRegFile(*copy, exported)), std::vector<int>{});
  // The copy imported from the export must dump identically, with names in their stored case.
  EXPECT_EQ(Dump(*copy), Dump(*registry_));
}

TEST_F(RegFileTest, AcceptsEveryLineEnd) {
  // Lines end in CR alone, LF alone and CRLF, the continuation crosses a CRLF, and the last line
  // has no line end at all.
  std::string file =
      "REGEDIT4\r[HKEY_CURRENT_USER\\A]\n\"cr\"=\"1\"\r\"lf\"=\"2\"\n\"crlf\"=\"3\"\r\n"
      "\"last\"=hex:01,\\\r\n02";
  RegImportResult result = ImportRegFile(*registry_, file);
  EXPECT_EQ(SkippedLines(result), std::vector<int>{});
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "A", "cr").data, Sz("1"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "A", "lf").data, Sz("2"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "A", "crlf").data, Sz("3"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "A", "last").data, "\x01\x02");
}

// A malformed line is skipped with its number; everything else imports, and
// values never land in another key than their own.
TEST_F(RegFileTest, SkipsMalformedLinesAndImportsTheRest) {
  // A bad key header leaves no key open, so the values after it are skipped until the next good
  // header. This is why the value after the unknown root and the one after the unclosed header are
  // listed, and why reopening Good lets later values land there again.
  const std::vector<std::string> lines = {
      "REGEDIT4",                          // 1
      "[HKEY_CURRENT_USER\\Good]",         // 2
      "\"ok1\"=\"a\"",                     // 3
      "\"bad\"=dword:123456789",           // 4: nine digits
      "\"bad\"=\"unterminated",            // 5
      "\"bad\"=hex:01,02,zz",              // 6
      "\"bad\"=hex(0x2):00",               // 7
      "just some words",                   // 8
      "\"ok2\"=dword:10",                  // 9
      "[HKEY_USERS\\Elsewhere]",           // 10: a root this machine has not
      "\"lost\"=\"x\"",                    // 11: its key was not opened
      "[HKEY_CURRENT_USER\\Unclosed",      // 12
      "\"lost\"=\"y\"",                    // 13
      "[HKEY_CURRENT_USER\\Good]",         // 14
      "\"bad\"=hex(2):4c,69\\",            // 15: no comma before the continuation
      "  6e,65",                           // 16: belongs to line 15
      "\"ok3\"=\"c\"",                     // 17
      "\"bad\"=\"x\" trailing",            // 18
      "@",                                 // 19
      "\"bad\"=hex:01,\\",                 // 20
      "  02,zz,\\",                        // 21: the fault is here
      "  03",                              // 22: still part of the value
      "\"bad\"=unknown:1",                 // 23
      "\"bad\"=hex:123",                   // 24
      "\"ok4\"=hex:01,\\",                 // 25
      "  02",                              // 26
      "[HKEY_CURRENT_USER\\Bad\\\\Path]",  // 27
      "[ HKEY_CURRENT_USER\\Blank]",       // 28
      "[-HKEY_CURRENT_USER]",              // 29: a root stays
  };
  RegImportResult result = ImportRegFile(*registry_, Lines(lines));
  EXPECT_TRUE(result.recognised);
  // A fault in a continued value is reported at the line that holds it, and the other lines of
  // that value are not listed.
  EXPECT_EQ(SkippedLines(result),
            (std::vector<int>{4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 18, 19, 21, 23, 24, 27, 28, 29}));
  for (const RegFileNote& note : result.skipped) EXPECT_FALSE(note.message.empty());
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Good", "ok1").data, Sz("a"));
  // dword digits are hex, so dword:10 stores 16 as four little-endian bytes.
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Good", "ok2").data, std::string("\x10\0\0\0", 4));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Good", "ok3").data, Sz("c"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Good", "ok4").data, "\x01\x02");
  // No bad value reached Good, and neither did the values that followed the unknown root or the
  // unclosed header.
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Good", "bad").data, "missing");
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Good", "lost").data, "missing");
  EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Unclosed"));
  EXPECT_TRUE(Exists(HKEY_CURRENT_USER, "Good"));
}

TEST_F(RegFileTest, RefusesAFileWithoutAHeader) {
  // A file without a REGEDIT4 or a version 5.00 line is not recognised. A header that resembles
  // another form is reported as unsupported, while one that is missing altogether is reported as
  // not a registry file.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n", "not a registry file"},
      {"REGEDIT 4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n", "unsupported"},
      {"REGEDIT\r\nHKEY_CLASSES_ROOT\\A = 1\r\n", "unsupported"},
      {"", "not a registry file"},
  };
  for (const auto& [file, message] : cases) {
    RegImportResult result = ImportRegFile(*registry_, file);
    EXPECT_FALSE(result.recognised);
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_NE(result.skipped[0].message.find(message), std::string::npos)
        << result.skipped[0].message;
  }
  // Nothing from an unrecognised file is imported.
  EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "A"));
  // Blank lines and blanks before the header are harmless.
  EXPECT_TRUE(ImportRegFile(*registry_, "\r\n  REGEDIT4  \r\n").recognised);
}

TEST_F(RegFileTest, WarnsAboutUnknownEscapesAndKeepsTheCharacter) {
  // Inside quotes, \P is no known escape, so the backslash is dropped, P is kept and its line
  // warns. \n and \r become a line feed and a carriage return without a warning.
  RegImportResult result =
      ImportRegFile(*registry_, Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A]",
                                       "\"p\"=\"C:\\Program Files\"", "\"n\"=\"two\\nlines\\r\""}));
  EXPECT_EQ(SkippedLines(result), std::vector<int>{});
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].line, 3);
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "A", "p").data, Sz("C:Program Files"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "A", "n").data, Sz("two\nlines\r"));
}

// The format as the registry editor writes it: header, CRLF, keys before
// their subkeys, hex data wrapped with a continuation.
TEST_F(RegFileTest, ExportsRegedit4) {
  HKEY key{};
  ASSERT_EQ(registry_->RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Demo", &key), ERROR_SUCCESS);
  // Writes raw bytes with their type, so the export has to render exactly these bytes.
  auto set = [&](std::string_view name, std::uint32_t type, std::string data) {
    ASSERT_EQ(registry_->RegSetValueExA(key, name, 0, type, data.data(),
                                        static_cast<std::uint32_t>(data.size())),
              ERROR_SUCCESS);
  };
  set("", REG_SZ, Sz("default"));
  set("Quote\"d", REG_SZ, Sz("C:\\dir \"x\" caf\xE9"));
  set("Number", REG_DWORD, std::string("\x2a\0\0\0", 4));
  set("Lines", REG_SZ, Sz("a\r\nb"));
  set("Bytes", REG_BINARY, std::string(30, '\xab'));
  // Given a subkey name, RegSetValueA creates Sub under Demo with "s" as its default value, which
  // produces the second key block.
  ASSERT_EQ(registry_->RegSetValueA(key, "Sub", REG_SZ, "s"), ERROR_SUCCESS);
  registry_->RegCloseKey(key);

  std::string text;
  // The key is requested in a different case, and the export prints the names as they are stored.
  ASSERT_EQ(ExportRegFile(*registry_, RegKeyName{HKEY_CURRENT_USER, "SOFTWARE\\demo"}, &text),
            ERROR_SUCCESS);
  // A REG_SZ holding CR LF is written as hex(1) with its NUL, since a quoted string cannot hold a
  // line break. The 30 binary bytes wrap after 21: "Bytes"=hex: takes 12 characters and 21 × 3 =
  // 63 more make 75, then the backslash, and the remaining 9 bytes follow on an indented line.
  const std::string expected =
      "REGEDIT4\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Demo]\r\n"
      "@=\"default\"\r\n"
      "\"Quote\\\"d\"=\"C:\\\\dir \\\"x\\\" caf\xE9\"\r\n"
      "\"Number\"=dword:0000002a\r\n"
      "\"Lines\"=hex(1):61,0d,0a,62,00\r\n"
      "\"Bytes\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\r\n"
      "  ab,ab,ab,ab,ab,ab,ab,ab,ab\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Demo\\Sub]\r\n"
      "@=\"s\"\r\n"
      "\r\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(ExportRegFile(*registry_, RegKeyName{HKEY_CURRENT_USER, "Software\\Nothing"}, &text),
            ERROR_FILE_NOT_FOUND);
}

// Export, then import into an empty store, gives the same store; exporting
// that gives the same file.
TEST_F(RegFileTest, ExportReadsBackIntoTheSameStore) {
  ASSERT_EQ(SkippedLines(ImportRegFile(*registry_, Lines(kEveryKind))), std::vector<int>{});
  HKEY key{};
  ASSERT_EQ(registry_->RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Odd", &key), ERROR_SUCCESS);
  // None of these values has a plain text form: a string with a line break, an empty REG_SZ
  // without its NUL, a string with an inner NUL, a two-byte REG_DWORD, an unnamed type number and
  // a single zero byte. Each must survive export and import byte for byte.
  const std::vector<RegistryValue> odd = {
      {REG_SZ, Sz("line\nbreak")},          {REG_SZ, ""},
      {REG_SZ, std::string("a\0b\0", 4)},   {REG_DWORD, "\x01\x02"},
      {0x12345u, std::string(100, '\x07')}, {REG_BINARY, std::string(1, '\0')},
  };
  for (std::size_t i = 0; i < odd.size(); ++i) {
    ASSERT_EQ(
        registry_->RegSetValueExA(key, "v" + std::to_string(i), 0, odd[i].type, odd[i].data.data(),
                                  static_cast<std::uint32_t>(odd[i].data.size())),
        ERROR_SUCCESS);
  }
  // A value on the root key itself must also be exported and read back.
  ASSERT_EQ(registry_->RegSetValueA(HKEY_CLASSES_ROOT, "", REG_SZ, "root's own value"),
            ERROR_SUCCESS);
  registry_->RegCloseKey(key);

  std::string exported;
  // std::nullopt exports the whole store, and exporting the copy must then give the same text,
  // byte for byte.
  ASSERT_EQ(ExportRegFile(*registry_, std::nullopt, &exported), ERROR_SUCCESS);
  std::unique_ptr<Registry> copy = OpenSqliteRegistry(folder_ / "copy.db");
  RegImportResult result = ImportRegFile(*copy, exported);
  EXPECT_EQ(SkippedLines(result), std::vector<int>{});
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(Dump(*copy), Dump(*registry_));
  std::string again;
  ASSERT_EQ(ExportRegFile(*copy, std::nullopt, &again), ERROR_SUCCESS);
  EXPECT_EQ(again, exported);
}

TEST(RegKeyNames, ParseAndPrint) {
  // Root names match without regard to case and print in upper case. Abbreviations such as HKCU
  // are refused unless kAccept is passed, and a root alone prints back as just its name.
  std::optional<RegKeyName> key = ParseRegKeyName("hkey_local_machine\\Software\\X");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->root, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(key->path, "Software\\X");
  EXPECT_EQ(FullRegKeyName(*key), "HKEY_LOCAL_MACHINE\\Software\\X");
  EXPECT_FALSE(ParseRegKeyName("HKCU\\Software"));
  EXPECT_TRUE(ParseRegKeyName("HKCU\\Software", RootAbbreviations::kAccept));
  EXPECT_EQ(FullRegKeyName(*ParseRegKeyName("HKEY_CLASSES_ROOT")), "HKEY_CLASSES_ROOT");
}

}  // namespace
}  // namespace vk::platform
