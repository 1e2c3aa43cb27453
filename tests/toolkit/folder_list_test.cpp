// The folder browse dialog's controls: the drive list, the folder list and
// the label that shows the current folder.

#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "platform/files/file_system.h"
#include "platform/machine/machine.h"
#include "tests/support/memory_file_system.h"
#include "toolkit_fixture.h"

namespace vk::toolkit {
namespace {

using headless::HeadlessBackend;

// Tests that a folder browse form keeps a label, a folder list and a drive list in step, and that
// these controls read folders through whatever file functions the application has. Browser adds
// the three controls and an OK button, links the drive list to the folder list and the folder list
// to the label, and each test creates it through the application. The fixture builds a machine
// prefix whose drives.ini maps C and E onto temporary folders. Other tests use an in-memory file
// system or none at all, and the last test checks the path shortening on its own.
class Browser : public TForm {
 public:
  Browser() : TForm("dlg_folder") {
    Label1 = Add<TLabel>("Label1");
    Label1->SetBounds(8, 15, 200, 13);
    DirectoryListBox1 = Add<TDirectoryListBox>("DirectoryListBox1");
    DirectoryListBox1->SetBounds(9, 33, 188, 133);
    // The folder list writes its current folder into this label, which is what
    // LabelShowsTheCurrentFolderShortened reads back.
    DirectoryListBox1->SetDirLabel(Label1);
    DriveComboBox1 = Add<TDriveComboBox>("DriveComboBox1");
    DriveComboBox1->SetBounds(9, 172, 188, 19);
    // This link is what makes picking a drive move the folder list to that drive's root in
    // DriveListSwitchesTheFolderList.
    DriveComboBox1->SetDirList(DirectoryListBox1);
    Btn_ok = Add<TButton>("Btn_ok");
    // ShowModal returns this result when the scripted user clicks the button.
    Btn_ok->SetModalResult(ModalResult::kOk);
  }
  TLabel* Label1;
  TDirectoryListBox* DirectoryListBox1;
  TDriveComboBox* DriveComboBox1;
  TButton* Btn_ok;
};

class FolderListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Alpha, beta and "A very long folder name" differ in case and spacing so that the sort order
    // shows, and file.txt checks that plain files are left out of the list.
    const auto drive = folder.Path() / "prefix" / "drive_c";
    std::filesystem::create_directories(drive / "Programme" / "Alpha");
    std::filesystem::create_directories(drive / "Programme" / "beta");
    std::filesystem::create_directories(drive / "Programme" / "A very long folder name");
    testing::WriteFile(drive / "Programme" / "file.txt", "not a folder");
    testing::WriteFile(folder.Path() / "prefix" / "drives.ini",
                       "[drives]\nC=" + drive.string() + "\nE=" + (folder.Path() / "e").string() +
                           "\n");
    std::filesystem::create_directories(folder.Path() / "e" / "Data");
    // The machine is made before MakeHostFileSystem, which takes it by reference; members are
    // destroyed in reverse order, so files goes before machine.
    machine = std::make_unique<vk::platform::Machine>(folder.Path() / "prefix");
    files = vk::platform::MakeHostFileSystem(*machine);
    application.SetFiles(files.get());
  }

  testing::TemporaryFolder folder;
  std::unique_ptr<vk::platform::Machine> machine;
  std::unique_ptr<vk::platform::FileSystem> files;
  // The application is built from backend, so backend is declared above it and constructed first.
  HeadlessBackend backend;
  TApplication application{backend};
};

TEST_F(FolderListTest, ListsAncestorsTheCurrentFolderAndItsSubfolders) {
  Browser* browser = nullptr;
  // browser starts null and is set by CreateForm, so the form's controls see the application's
  // file functions.
  application.CreateForm(browser);
  TDirectoryListBox& list = *browser->DirectoryListBox1;
  // The lower-case drive letter and the upper-case folder name check that the lookup ignores case
  // while Directory() reports the spelling on disk.
  list.SetDirectory("c:\\PROGRAMME");
  EXPECT_EQ(list.Directory(), "C:\\Programme");  // the spelling on disk
  std::vector<std::string> captions;
  std::vector<int> levels;
  for (const auto& item : list.Items()) {
    captions.push_back(item.caption);
    levels.push_back(item.level);
  }
  // The list holds the root, then the current folder, then its subfolders one level deeper; a
  // space sorts before letters, so "A very long folder name" comes before "Alpha", and beta
  // follows although it is lower-case.
  EXPECT_EQ(captions, (std::vector<std::string>{"C:\\", "Programme", "A very long folder name",
                                                "Alpha", "beta"}));
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 2, 2}));
  // The selected row is the current folder, which sits at index 1 right after the root.
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(list.Items()[3].path, "C:\\Programme\\Alpha");
  // A missing folder throws and leaves the current folder unchanged, as the next line checks.
  EXPECT_THROW(list.SetDirectory("C:\\Programme\\missing"), vk::platform::Exception);
  EXPECT_EQ(list.Directory(), "C:\\Programme");
}

// The label follows the current folder and shortens a long path with "..."
// to its width.
TEST_F(FolderListTest, LabelShowsTheCurrentFolderShortened) {
  Browser* browser = nullptr;
  application.CreateForm(browser);
  browser->DirectoryListBox1->SetDirectory("C:\\Programme");
  EXPECT_EQ(browser->Label1->Caption(), "C:\\Programme");
  browser->DirectoryListBox1->SetDirectory("C:\\Programme\\A very long folder name");
  // The drive root and the last folder stay while Programme in between becomes "...", as in the
  // MinimizeName cases below.
  EXPECT_EQ(browser->Label1->Caption(), "C:\\...\\A very long folder name");
}

// Choosing a drive switches the folder list to its root; the scripted user
// picks drives and folders like a user.
TEST_F(FolderListTest, DriveListSwitchesTheFolderList) {
  Browser* browser = nullptr;
  application.CreateForm(browser);
  // The drive letters come upper-case from drives.ini, and the item captions are lower-case with a
  // colon.
  EXPECT_EQ(browser->DriveComboBox1->Drives(), (std::vector<char>{'C', 'E'}));
  EXPECT_EQ(browser->DriveComboBox1->Items(), (std::vector<std::string>{"c:", "e:"}));
  // The scripted steps are set up before ShowModal, which returns only after the scripted click on
  // Btn_ok.
  backend.User()
      .PickDrive("dlg_folder", "DriveComboBox1", 'e')
      .PickFolder("dlg_folder", "DirectoryListBox1", "E:\\Data")
      .Click("dlg_folder", "Btn_ok");
  EXPECT_EQ(browser->ShowModal(), ModalResult::kOk);
  EXPECT_EQ(browser->DriveComboBox1->Drive(), 'E');
  EXPECT_EQ(browser->DirectoryListBox1->Directory(), "E:\\Data");
  // Q is not among the drives, so SetDrive throws.
  EXPECT_THROW(browser->DriveComboBox1->SetDrive('Q'), vk::platform::Exception);
}

// The lists read through the application's file functions alone: folders
// in memory serve as well as a machine's drives.
TEST(FolderListFilesTest, ListsReadThroughTheApplicationsFileFunctions) {
  // The memory file system has drives C and E, as Drives() below shows.
  vk::testing::MemoryFileSystem memory("CE");
  ASSERT_TRUE(memory.CreateDirectories("C:\\Programme\\Alpha"));
  ASSERT_TRUE(memory.CreateDirectories("E:\\Data"));
  ASSERT_TRUE(memory.PutFile("C:\\Programme\\file.txt", "not a folder"));
  memory.currentDirectory = "c:\\programme";
  HeadlessBackend backend;
  TApplication application(backend);
  application.SetFiles(&memory);
  Browser* browser = nullptr;
  application.CreateForm(browser);
  TDirectoryListBox& list = *browser->DirectoryListBox1;
  // The starting folder keeps the spelling it was given, apart from the drive letter.
  EXPECT_EQ(list.Directory(), "C:\\programme") << "the current folder";
  EXPECT_EQ(browser->DriveComboBox1->Drives(), (std::vector<char>{'C', 'E'}));
  EXPECT_EQ(browser->DriveComboBox1->Drive(), 'C');
  // Wrong case, "..", "." and a trailing backslash all resolve to one folder, spelled as on the
  // disk.
  list.SetDirectory("c:\\PROGRAMME\\alpha\\..\\.\\ALPHA\\");
  EXPECT_EQ(list.Directory(), "C:\\Programme\\Alpha") << "the spelling on the disk";
  list.SetDirectory("C:\\Programme");
  std::vector<std::string> captions;
  for (const auto& item : list.Items()) captions.push_back(item.caption);
  // Only folders are listed, so file.txt does not appear.
  EXPECT_EQ(captions, (std::vector<std::string>{"C:\\", "Programme", "Alpha"}));
}

// Without file functions the lists show the host's folders by host paths.
TEST(FolderListFilesTest, WithoutFileFunctionsTheListsShowHostFolders) {
  testing::TemporaryFolder folder;
  std::filesystem::create_directories(folder.Path() / "b" / "inner");
  std::filesystem::create_directories(folder.Path() / "A");
  testing::WriteFile(folder.Path() / "file.txt", "not a folder");
  HeadlessBackend backend;
  TApplication application(backend);
  Browser* browser = nullptr;
  application.CreateForm(browser);
  TDirectoryListBox& list = *browser->DirectoryListBox1;
  // "b/../A/" must come back as folder/A with no trailing separator.
  list.SetDirectory((folder.Path() / "b" / ".." / "A").string() + "/");
  EXPECT_EQ(list.Directory(), (folder.Path() / "A").string());
  list.SetDirectory(folder.Path().string());
  // The subfolders come last, with A before b.
  EXPECT_EQ(list.Items().back().caption, "b");
  EXPECT_EQ(list.Items()[list.Items().size() - 2].caption, "A");
  // A host path has no drive letter, so Drive() is 0 and the drive list is empty.
  EXPECT_EQ(list.Drive(), 0);
  EXPECT_TRUE(browser->DriveComboBox1->Drives().empty());
}

TEST(MinimizeNameTest, DropsLeadingFoldersFirst) {
  // Counting characters as the width makes each case easy to trace: "C:\alpha\beta\name" is 18
  // characters long.
  auto measure = [](std::string_view text) { return static_cast<int>(text.size()); };
  struct Case {
    const char* path;
    int width;
    const char* expected;
  };
  for (const Case& c : {
           // Tracing the cases: at width 16 only alpha is dropped, since "C:\...\beta\name" is
           // exactly 16. At 15 and 12 beta goes too, giving "C:\...\name" at 11. At 8 the drive
           // goes, giving "...\name" at 8. At 3 only "name" remains, even though its 4 characters
           // are wider than 3.
           Case{"C:\\a\\b\\name", 20, "C:\\a\\b\\name"},
           Case{"C:\\alpha\\beta\\name", 16, "C:\\...\\beta\\name"},
           Case{"C:\\alpha\\beta\\name", 15, "C:\\...\\name"},
           Case{"C:\\alpha\\beta\\name", 12, "C:\\...\\name"},
           Case{"C:\\alpha\\beta\\name", 8, "...\\name"},
           Case{"C:\\alpha\\beta\\name", 3, "name"},
       }) {
    EXPECT_EQ(MinimizeName(c.path, c.width, measure), c.expected) << c.path << " " << c.width;
  }
}

}  // namespace
}  // namespace vk::toolkit
