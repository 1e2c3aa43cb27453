/*
 * Drives ProgmanService the way an installer and an uninstaller do: command lines sent over a DDE
 * conversation, or passed straight to Execute, create and delete groups and items. The tests check
 * the menu, directory and desktop entry files written for them, the group records FindGroup
 * returns and the window ShellWindows keeps for a group. A second service on the same machine,
 * with its own windows, can delete a group the first one made. Each command that fails adds an
 * error, while the other commands still run.
 */
#include "platform/shell/progman.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/code_page.h"
#include "platform/shell/desktop_entry.h"
#include "platform/toolkit/dde_client_conv.h"
#include "tests/platform/desktop_validate.h"
#include "tests/support/test_machine.h"

namespace vk::platform {
namespace {
namespace fs = std::filesystem;

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text. A replacement that contains the searched text,
  // like "$" to "\$" here, is therefore not replaced again, and the loop ends.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // The error_code overload makes a missing folder yield an empty list instead of throwing, which
  // the checks after a deletion rely on.
  for (const auto& entry : fs::recursive_directory_iterator(folder, error))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

// The installer's side: a conversation with "Progman" and an empty topic.
class ProgmanTest : public ::testing::Test {
 protected:
  ProgmanTest() {
    progman_ = std::make_shared<ProgmanService>(machine_.Machine(), windows_);
    // Registering under kProgmanService is what lets a conversation linked to "Progman" reach this
    // service.
    registry_.Register(kProgmanService, progman_);
  }

  // Opens, sends the lines as one request without waiting, closes: what
  // the installation run does.
  DdeExecuteResult Send(const std::vector<std::string>& lines) {
    toolkit::TDdeClientConv conversation(registry_);
    conversation.SetLink("Progman", "");
    EXPECT_TRUE(conversation.OpenLink());
    // false sends without waiting for the reply, yet LastResult still carries the command count
    // and the errors that the tests check.
    conversation.ExecuteMacroLines(lines, false);
    conversation.CloseLink();
    return conversation.LastResult();
  }

  fs::path Program(const std::string& windowsPath) {
    auto host = machine_.Machine().ToHost(windowsPath);
    // Assumes the drive is mapped; the program is created at its host path, and that path is
    // returned for comparison with Exec and Path values.
    testing::WriteFile(*host, "#!/bin/sh\n");
    return *host;
  }

  fs::path DataHome() { return machine_.Root() / "xdg-data"; }
  fs::path ConfigHome() { return machine_.Root() / "xdg-config"; }

  testing::TestMachine machine_;
  ShellWindows windows_;
  DdeServiceRegistry registry_;
  std::shared_ptr<ProgmanService> progman_;
};

// The lines a normal installation sends: the group travels with the first
// item, a folder ending in a backslash doubles it, titles carry blanks,
// quotes, percent and dollar signs ("%%" has already become "%").
TEST_F(ProgmanTest, TheInstallersLinesBecomeASubmenuWithValidEntries) {
  fs::path tool = Program("C:\\Programme\\Velmor Tools\\tool.exe");
  fs::path runner = Program("C:\\Programme\\Velmor Tools\\bin\\run $me.exe");
  const std::string group = "Velmor \"Tools\" 100% $HOME";
  // Four commands run: one CreateGroup and three AddItem. The third item reuses tool.exe with
  // another title, so it adds a new item rather than replacing the first.
  auto result = Send({
      "[CreateGroup(" + group + ")][AddItem(C:\\Programme\\Velmor Tools\\\\tool.exe,Tool)]",
      "[AddItem(C:\\Programme\\Velmor Tools\\bin\\run $me.exe,Run \"it\" 50% $now)]",
      "[AddItem(C:\\Programme\\Velmor Tools\\\\tool.exe,[unbenannt_3])]",
  });
  EXPECT_TRUE(result.Succeeded()) << ::testing::PrintToString(result.errors);
  EXPECT_EQ(result.commandsExecuted, 4);

  auto found = progman_->FindGroup(group);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, group);
  ASSERT_EQ(found->items.size(), 3u);
  EXPECT_EQ(found->items[0].title, "Tool");
  EXPECT_EQ(found->items[1].title, "Run \"it\" 50% $now");
  EXPECT_EQ(found->items[2].title, "[unbenannt_3]");

  EXPECT_EQ(ReadDesktopEntryValue(found->directoryFile, "Name"), group);
  EXPECT_VALID_DESKTOP_FILE(found->directoryFile);
  for (const auto& item : found->items) EXPECT_VALID_DESKTOP_FILE(item.file);

  // Exec names the host program, quoted with its dollar escaped twice.
  EXPECT_EQ(ReadDesktopEntryValue(found->items[0].file, "Exec"), "\"" + tool.string() + "\"");
  // As read back, Exec holds the quoted host path with each '$' preceded by a backslash, and Path
  // is the program's host folder.
  std::string runExec = "\"" + Replace(runner.string(), "$", "\\$") + "\"";
  EXPECT_EQ(ReadDesktopEntryValue(found->items[1].file, "Exec"), runExec);
  EXPECT_EQ(ReadDesktopEntryValue(found->items[1].file, "Path"), runner.parent_path().string());

  // The menu lists the items in the order they were added, after the
  // document type that menu readers go by.
  std::string menu = testing::ReadFile(found->menuFile);
  // rfind from position 0 can only match at the very start, so the document type must be the first
  // text in the file.
  EXPECT_EQ(menu.rfind("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-",
                       0),
            0u);
  EXPECT_NE(menu.find("/menu-1.0.dtd\">\n<!--"), std::string::npos);
  EXPECT_NE(menu.find("<Directory>" + found->directoryFile.filename().string()), std::string::npos);
  // Items are located in the menu by their file stem, and the first item's stem must come before
  // the second's.
  auto first = menu.find(found->items[0].file.stem().string());
  auto second = menu.find(found->items[1].file.stem().string());
  EXPECT_LT(first, second);
  EXPECT_EQ(found->menuFile.parent_path(), ConfigHome() / "menus" / "applications-merged");
}

TEST_F(ProgmanTest, DeleteGroupInAnotherProcessRemovesEverythingItMade) {
  Program("C:\\App\\app.exe");
  Send({"[CreateGroup(My App)][AddItem(C:\\App\\app.exe,App)]", "[AddItem(C:\\App\\app.exe,Two)]"});
  ASSERT_FALSE(FilesUnder(DataHome()).empty());

  // The uninstaller has only the name, a service of its own and no windows.
  ShellWindows otherWindows;
  // This service has its own ShellWindows, and the group name is given in a different case. The
  // group must therefore be found through the machine, without regard to case, and not through the
  // first service.
  ProgmanService uninstaller(machine_.Machine(), otherWindows);
  auto result = uninstaller.Execute("", "[DeleteGroup(MY APP)]\r\n");
  EXPECT_TRUE(result.Succeeded()) << ::testing::PrintToString(result.errors);
  // Every file the group made under both the data and the config folders is gone, and so is the
  // program's own applications subfolder.
  EXPECT_EQ(FilesUnder(DataHome()), std::vector<fs::path>{});
  EXPECT_EQ(FilesUnder(ConfigHome()), std::vector<fs::path>{});
  EXPECT_FALSE(fs::exists(DataHome() / "applications" / "velmor-kit"));
  EXPECT_FALSE(uninstaller.FindGroup("My App"));

  auto again = uninstaller.Execute("", "[DeleteGroup(My App)]");
  EXPECT_EQ(again.errors.size(), 1u) << "a group that is gone is an error";
}

TEST_F(ProgmanTest, DeleteGroupLeavesOtherGroupsAlone) {
  Program("C:\\App\\app.exe");
  Send({"[CreateGroup(One)][AddItem(C:\\App\\app.exe,App)]",
        "[CreateGroup(Two)][AddItem(C:\\App\\app.exe,App)]"});
  progman_->Execute("", "[DeleteGroup(One)]");
  EXPECT_FALSE(progman_->FindGroup("One"));
  auto two = progman_->FindGroup("Two");
  ASSERT_TRUE(two);
  ASSERT_EQ(two->items.size(), 1u);
  EXPECT_TRUE(fs::exists(two->items[0].file));
}

TEST_F(ProgmanTest, AMalformedCommandIsSkippedAndTheOthersRun) {
  Program("C:\\App\\app.exe");
  auto result = Send({"[CreateGroup(G)][AddItem(C:\\App\\app.exe,Broken]",
                      "[Frobnicate(x)][AddItem(C:\\App\\app.exe,Good)]", "[AddItem(Q:\\no.exe,X)]"});
  EXPECT_EQ(result.commandsExecuted, 2);
  ASSERT_EQ(result.errors.size(), 3u) << ::testing::PrintToString(result.errors);
  EXPECT_NE(result.errors[0].find("[AddItem(C:\\App\\app.exe,Broken]"), std::string::npos);
  EXPECT_NE(result.errors[1].find("unknown command"), std::string::npos);
  auto group = progman_->FindGroup("G");
  ASSERT_TRUE(group);
  ASSERT_EQ(group->items.size(), 1u);
  EXPECT_EQ(group->items[0].title, "Good");
}

TEST_F(ProgmanTest, ItemsNeedAGroupAndShowGroupChoosesIt) {
  Program("C:\\App\\app.exe");
  // With no group created yet, AddItem has no current group and fails. ShowGroup with an unknown
  // name fails as well.
  auto orphan = progman_->Execute("", "[AddItem(C:\\App\\app.exe,Lost)]");
  EXPECT_EQ(orphan.errors.size(), 1u);
  EXPECT_EQ(progman_->Execute("", "[ShowGroup(Nowhere,1)]").errors.size(), 1u);

  progman_->Execute("", "[CreateGroup(First)][CreateGroup(Second)]");
  // After the two CreateGroup commands, Second would be current. ShowGroup matches "first" without
  // regard to case and makes First current for the AddItem that follows, which has no title.
  auto result = progman_->Execute("", "[ShowGroup(first,1)][AddItem(C:\\App\\app.exe)]");
  EXPECT_TRUE(result.Succeeded()) << ::testing::PrintToString(result.errors);
  auto first = progman_->FindGroup("First");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->items.size(), 1u);
  EXPECT_EQ(first->items[0].title, "app") << "an item without a title takes the program's name";
  EXPECT_TRUE(progman_->FindGroup("Second")->items.empty());
}

TEST_F(ProgmanTest, DeleteItemAndTheSameTitleAgainReplaceAnItem) {
  Program("C:\\App\\app.exe");
  Program("C:\\App\\new.exe");
  progman_->Execute("", "[CreateGroup(G)][AddItem(C:\\App\\app.exe,A)][AddItem(C:\\App\\app.exe,B)]");
  // The title "a" matches "A" without regard to case, so this replaces that item, which stays
  // first and now has new.exe in its Exec.
  progman_->Execute("", "[AddItem(C:\\App\\new.exe,a)]");
  auto group = progman_->FindGroup("G");
  ASSERT_EQ(group->items.size(), 2u) << "titles match without regard to case";
  EXPECT_NE(ReadDesktopEntryValue(group->items[0].file, "Exec")->find("new.exe"),
            std::string::npos);

  EXPECT_TRUE(progman_->Execute("", "[DeleteItem(A)]").Succeeded());
  group = progman_->FindGroup("G");
  ASSERT_EQ(group->items.size(), 1u);
  EXPECT_EQ(group->items[0].title, "B");
  // DeleteItem also removes the item's entry from the menu file, and deleting the same item again
  // is an error.
  EXPECT_EQ(testing::ReadFile(group->menuFile).find(ProgmanNameKey("A")), std::string::npos);
  EXPECT_EQ(progman_->Execute("", "[DeleteItem(A)]").errors.size(), 1u);
}

TEST_F(ProgmanTest, ViewerItemsOpenTheDocumentAndWindowsPathArgumentsAreMapped) {
  fs::path readme = Program("C:\\App\\read me.txt");
  fs::path app = Program("C:\\App\\app.exe");
  progman_->Execute("",
                    "[CreateGroup(G)][AddItem(write C:\\App\\read me.txt,ReadMe)]"
                    "[AddItem(C:\\App\\app.exe /open C:\\App\\read me.txt,Open)]");
  auto group = progman_->FindGroup("G");
  ASSERT_EQ(group->items.size(), 2u);
  // For write, the document's host path goes after xdg-open, quoted as one argument.
  EXPECT_EQ(ReadDesktopEntryValue(group->items[0].file, "Exec"),
            "xdg-open \"" + readme.string() + "\"");
  // An unquoted argument that reads as a Windows path is mapped, so C:\App\read becomes its host
  // path, while me.txt stays as written.
  EXPECT_EQ(ReadDesktopEntryValue(group->items[1].file, "Exec"),
            app.string() + " /open " + (readme.parent_path() / "read").string() + " me.txt")
      << "an unquoted argument splits at its blank, as Windows splits it";
  for (const auto& item : group->items) EXPECT_VALID_DESKTOP_FILE(item.file);
}

TEST_F(ProgmanTest, WindowsNamesBecomeUtf8) {
  Program("C:\\App\\app.exe");
  const std::string group = "Gr\xFC\xDF" "e";  // "Grüße" in Windows-1252
  progman_->Execute("", "[CreateGroup(" + group + ")][AddItem(C:\\App\\app.exe,M\xFCller)]");
  auto found = progman_->FindGroup(group);
  ASSERT_TRUE(found);
  // The directory file's Name is converted to UTF-8, while FindGroup and the item titles keep the
  // original Windows-1252 bytes.
  EXPECT_EQ(ReadDesktopEntryValue(found->directoryFile, "Name"), "Grüße");
  EXPECT_EQ(found->items[0].title, "M\xFCller");
  EXPECT_VALID_DESKTOP_FILE(found->items[0].file);
}

TEST_F(ProgmanTest, TheNewGroupIsTheForegroundWindowUntilMinimised) {
  EXPECT_EQ(windows_.GetForegroundWindow(), 0u);
  Send({"[CreateGroup(Velmor Tools for Everyone)]"});
  WindowHandle window = windows_.GetForegroundWindow();
  ASSERT_NE(window, 0u);
  char title[20];
  // A 20-byte buffer holds at most 19 characters plus the terminator. The 25-character group name
  // therefore comes back cut to 19, and the call returns 19.
  EXPECT_EQ(windows_.GetWindowTextA(window, title, sizeof title), 19);
  EXPECT_STREQ(title, "Velmor Tools for Ev");

  // Minimising the group window leaves no foreground window, and ShowGroup brings the same handle
  // back to the front.
  EXPECT_TRUE(windows_.ShowWindow(window, SW_MINIMIZE));
  EXPECT_EQ(windows_.State(window), WindowState::kMinimized);
  EXPECT_EQ(windows_.GetForegroundWindow(), 0u);

  progman_->Execute("", "[ShowGroup(Velmor Tools for Everyone,1)]");
  EXPECT_EQ(windows_.GetForegroundWindow(), window) << "the same window comes back";
  // Deleting the group also removes its window, so no foreground window remains and the old
  // handle's text reads as empty, with length 0.
  progman_->Execute("", "[DeleteGroup(Velmor Tools for Everyone)]");
  EXPECT_EQ(windows_.GetForegroundWindow(), 0u);
  EXPECT_EQ(windows_.GetWindowTextA(window, title, sizeof title), 0);
  EXPECT_STREQ(title, "");
}

TEST(TDdeClientConv, OpensOnlyServicesSomebodyOffers) {
  testing::TestMachine machine;
  ShellWindows windows;
  DdeServiceRegistry registry;
  toolkit::TDdeClientConv conversation(registry);
  conversation.SetLink("Progman", "");
  // With no service registered, OpenLink fails, and ExecuteMacro on the unopened conversation
  // returns false.
  EXPECT_FALSE(conversation.OpenLink()) << "nobody offers Progman yet";
  EXPECT_FALSE(conversation.ExecuteMacro("[CreateGroup(G)]", false));

  registry.Register(kProgmanService, std::make_shared<ProgmanService>(machine.Machine(), windows));
  conversation.SetLink("PROGMAN", "progman");
  EXPECT_TRUE(conversation.OpenLink()) << "service and topic match without regard to case";
  // When the sender does not wait, delivery alone counts as success, even with a malformed tail.
  // When it waits, the real outcome comes back, and only CreateGroup was executed.
  EXPECT_TRUE(conversation.ExecuteMacro("[CreateGroup(G)][Bad", false))
      << "without waiting, delivery is success";
  EXPECT_FALSE(conversation.ExecuteMacro("[CreateGroup(G)][Bad", true));
  EXPECT_EQ(conversation.LastResult().commandsExecuted, 1);

  // A topic other than the empty one or "progman" is refused, as "Groups" is here.
  conversation.SetLink("Progman", "Groups");
  EXPECT_FALSE(conversation.OpenLink()) << "Program Manager has no such topic";
  conversation.CloseLink();
  EXPECT_FALSE(conversation.Connected());
}

}  // namespace
}  // namespace vk::platform
