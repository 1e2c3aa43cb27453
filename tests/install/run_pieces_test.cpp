// Pieces of the run that are best seen as tables: where setup.inf may make
// it write, how a Program Manager command line is formatted, and what a
// registry file will change.

#include <gtest/gtest.h>

#include "install/program_group.h"
#include "install/reg_import_preview.h"
#include "install/target_paths.h"

namespace vk::install {
namespace {

TEST(LiesWithin, OnlyBelowTheFolderWithoutGoingUp) {
  struct Case {
    const char* path;
    bool within;
  };
  const char* folder = "C:\\Apps\\Viewer";
  const Case cases[] = {
      {"C:\\Apps\\Viewer", true},
      {"C:\\Apps\\Viewer\\", true},
      {"C:\\Apps\\Viewer\\bin\\\\viewer.exe", true},  // the doubled backslash the run makes
      {"C:\\Apps\\Viewer/bin/a.txt", true},
      {"C:\\Apps\\Viewer\\...\\a.txt", true},  // a name of dots is a name here
      {"C:\\Apps\\Viewerbin\\a.txt", false},   // beside the folder
      {"C:\\Apps\\Viewer[]a.txt", false},      // a missing folder key
      {"C:\\Apps\\Viewer\\..\\evil.txt", false},
      {"C:\\Apps\\Viewer\\bin\\..\\..\\evil.txt", false},
      {"C:\\Apps\\Viewer\\bin/../../evil.txt", false},
      {"C:\\Apps\\Viewer\\.\\a.txt", false},
      {"C:\\Apps\\Viewer\\C:\\evil.txt", false},
      {"C:\\Apps\\Viewer\\a.txt:stream", false},
      {"C:\\Apps", false},
      {"D:\\Apps\\Viewer\\a.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LiesWithin(c.path, folder), c.within) << c.path;
  EXPECT_TRUE(LiesWithin("C:\\Apps\\Viewer\\a.txt", "C:\\Apps\\Viewer\\"));
}

TEST(CommandLines, PercentSignsArriveAsWrittenAndOnlyTheGroupIsPutIn) {
  struct Case {
    const char* path;
    const char* title;
    const char* line;
  };
  const Case cases[] = {
      {"C:\\A\\x.exe", "X", "[CreateGroup(G%s)][AddItem(C:\\A\\x.exe,X)]"},
      {"C:\\100%\\x.exe", "50% off", "[CreateGroup(G%s)][AddItem(C:\\100%\\x.exe,50% off)]"},
      {"C:\\A\\%s.exe", "%d %%", "[CreateGroup(G%s)][AddItem(C:\\A\\%s.exe,%d %%)]"},
      {"C:\\A\\x.exe", "ends in %", "[CreateGroup(G%s)][AddItem(C:\\A\\x.exe,ends in %)]"},
  };
  for (const Case& c : cases) {
    const std::string command = "[CreateGroup(%s)][AddItem(" + EscapePercent(c.path) + "," +
                                EscapePercent(c.title) + ")]";
    // The group name itself is not read for directives.
    EXPECT_EQ(FormatCommandLine(command, "G%s"), c.line) << c.title;
  }
}

TEST(RegImportPreview, NamesEveryChangeInOrderWithoutMakingAny) {
  const std::string file =
      "REGEDIT4\r\n\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Old]\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\New\\Sub]\r\n"
      "\"Name\"=\"text\"\r\n"
      "@=dword:00000010\r\n"
      "\"Gone\"=-\r\n"
      "[HKEY_BOGUS\\x]\r\n"
      "\"Skipped\"=\"y\"\r\n";
  const auto changes = PreviewRegImport(file);
  using Kind = RegistryChange::Kind;
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_EQ(changes[0].kind, Kind::kDeleteTree);
  EXPECT_EQ(changes[0].root, platform::HKEY_CURRENT_USER);
  EXPECT_EQ(changes[0].key, "Software\\Old");
  EXPECT_EQ(changes[1].kind, Kind::kCreateKey);
  EXPECT_EQ(changes[1].key, "Software\\New\\Sub");
  EXPECT_EQ(changes[2].kind, Kind::kSetValue);
  EXPECT_EQ(changes[2].valueName, "Name");
  EXPECT_EQ(changes[2].value, (platform::RegistryValue{platform::REG_SZ, std::string("text", 5)}));
  EXPECT_EQ(changes[3].valueName, "");
  EXPECT_EQ(changes[3].value.type, platform::REG_DWORD);
  EXPECT_EQ(changes[4].kind, Kind::kDeleteValue);
  EXPECT_EQ(changes[4].valueName, "Gone");
}

}  // namespace
}  // namespace vk::install
