// The file functions answer alike on the host (through a test machine) and
// in memory, so that a test on the memory file system shows what the
// program does on a real disk: open files, moves, listings, and the error
// codes of their failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_machine.h"

namespace vk::platform {
namespace {

// One file system under test, with whatever keeps it alive.
struct Subject {
  // owner keeps the machine or memory file system alive through a type-erased pointer, and files
  // points into it, so files is only valid while this Subject lives.
  std::shared_ptr<void> owner;
  FileSystem* files = nullptr;
};

struct Kind {
  const char* name;
  std::function<Subject()> make;
};

// For the host, the file system is the test machine's Files(); for memory, it is the
// MemoryFileSystem object itself. The last test expects drives C: and D: in both.
const Kind kKinds[] = {
    {"host",
     [] {
       auto machine = std::make_shared<testing::TestMachine>();
       return Subject{machine, &machine->Files()};
     }},
    {"memory",
     [] {
       auto memory = std::make_shared<testing::MemoryFileSystem>("CD");
       return Subject{memory, memory.get()};
     }},
};

class FileContractTest : public ::testing::TestWithParam<Kind> {
 protected:
  // A new subject for each test means no files carry over. Every test works below C:\work, and an
  // ASSERT failing in SetUp skips the test body.
  void SetUp() override {
    subject = GetParam().make();
    ASSERT_TRUE(files().CreateDirectories("C:\\work"));
  }

  FileSystem& files() { return *subject.files; }

  // Writes a whole file through the file functions.
  void Put(std::string_view path, std::string_view bytes) {
    // kCreateAlways empties an existing file first. An ASSERT failing here only returns from this
    // helper, not from the test.
    auto file = files().OpenFile(path, FileAccess::kWrite, FileCreation::kCreateAlways);
    ASSERT_TRUE(file) << path << ": " << files().GetLastError();
    ASSERT_TRUE(file->Write(bytes.data(), bytes.size()));
  }

  std::string Get(std::string_view path) {
    auto file = files().OpenFile(path, FileAccess::kRead, FileCreation::kOpenExisting);
    // A failed open comes back as the error code in angle brackets, so comparing it with the
    // expected content fails and shows the code.
    if (!file) return "<" + std::to_string(files().GetLastError()) + ">";
    // Makes a single Read of at most 4096 bytes; the files in these tests are far shorter.
    std::string bytes(4096, '\0');
    std::size_t done = 0;
    EXPECT_TRUE(file->Read(bytes.data(), bytes.size(), done));
    bytes.resize(done);
    return bytes;
  }

  // The error of an open that must fail.
  std::uint32_t OpenError(std::string_view path, FileAccess access, FileCreation creation) {
    auto file = files().OpenFile(path, access, creation);
    // This is EXPECT rather than ASSERT, so the error is still returned and compared by the
    // caller.
    EXPECT_FALSE(file) << path;
    return files().GetLastError();
  }

  Subject subject;
};

TEST_P(FileContractTest, OpeningFollowsTheCreationRulesAndNamesEachRefusal) {
  Put("C:\\work\\a.txt", "old");
  ASSERT_TRUE(files().CreateDirectories("C:\\work\\folder"));
  Put("C:\\work\\locked.txt", "keep");
  ASSERT_TRUE(files().SetFileAttributes("C:\\work\\locked.txt", kAttributeReadOnly));
  struct Case {
    const char* why;
    const char* path;
    FileAccess access;
    FileCreation creation;
    std::uint32_t error;
  };
  // "A.TXT" counts as the existing a.txt, so names compare without case. A missing folder on the
  // way gives ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND. kCreateAlways with read-only access
  // is a parameter error.
  const Case refused[] = {
      {"a missing file", "C:\\work\\missing.txt", FileAccess::kRead, FileCreation::kOpenExisting,
       ERROR_FILE_NOT_FOUND},
      {"a missing folder on the way", "C:\\none\\a.txt", FileAccess::kRead,
       FileCreation::kOpenExisting, ERROR_PATH_NOT_FOUND},
      {"an unmapped drive", "Q:\\a.txt", FileAccess::kRead, FileCreation::kOpenExisting,
       ERROR_PATH_NOT_FOUND},
      {"a new file where one exists", "C:\\work\\A.TXT", FileAccess::kWrite,
       FileCreation::kCreateNew, ERROR_FILE_EXISTS},
      {"a folder", "C:\\work\\folder", FileAccess::kRead, FileCreation::kOpenExisting,
       ERROR_ACCESS_DENIED},
      {"a read-only file for writing", "C:\\work\\locked.txt", FileAccess::kReadWrite,
       FileCreation::kOpenExisting, ERROR_ACCESS_DENIED},
      {"a read-only file emptied", "C:\\work\\locked.txt", FileAccess::kWrite,
       FileCreation::kCreateAlways, ERROR_ACCESS_DENIED},
      {"creating without write access", "C:\\work\\b.txt", FileAccess::kRead,
       FileCreation::kCreateAlways, ERROR_INVALID_PARAMETER},
  };
  for (const Case& each : refused) {
    EXPECT_EQ(OpenError(each.path, each.access, each.creation), each.error) << each.why;
  }
  EXPECT_EQ(Get("C:\\WORK\\Locked.txt"), "keep") << "a read-only file reads";
  EXPECT_EQ(Get("C:\\work\\a.txt"), "old") << "a refused new file leaves the old one";
  Put("C:\\work\\a.txt", "x");
  EXPECT_EQ(Get("C:\\work\\a.txt"), "x") << "kCreateAlways empties the file first";
  // Only whether the open succeeded is checked. The handle is released at the end of the
  // statement, before Get opens the same file.
  EXPECT_TRUE(files().OpenFile("C:\\work\\new.txt", FileAccess::kWrite, FileCreation::kCreateNew));
  EXPECT_EQ(Get("C:\\work\\new.txt"), "");
}

TEST_P(FileContractTest, AnOpenFileReadsWritesSeeksAndTruncates) {
  auto file = files().OpenFile("C:\\work\\f.dat", FileAccess::kReadWrite, FileCreation::kCreateNew);
  ASSERT_TRUE(file);
  // The stamp is taken while the file is empty, to compare with the stamp after writing.
  FileStamp empty;
  ASSERT_TRUE(file->GetStamp(empty));
  ASSERT_TRUE(file->Write("hello world", 11));
  FileStamp written;
  ASSERT_TRUE(file->GetStamp(written));
  EXPECT_EQ(written.size, 11);
  EXPECT_FALSE(written == empty) << "a write changes the stamp";
  FileStamp byPath;
  // The path is written in different case from the one that created the file, yet it must give the
  // same stamp as the open handle.
  ASSERT_TRUE(files().GetFileStamp("c:\\WORK\\F.DAT", byPath));
  EXPECT_EQ(byPath, written) << "the path and the handle see one file";

  std::int64_t position = -1;
  // The file has 11 bytes, so -5 from the end gives 6. Then -7 from the current position would
  // give -1; that seek is refused, and the position stays at 6.
  ASSERT_TRUE(file->Seek(-5, SeekOrigin::kEnd, position));
  EXPECT_EQ(position, 6);
  EXPECT_FALSE(file->Seek(-7, SeekOrigin::kCurrent, position));
  EXPECT_EQ(files().GetLastError(), ERROR_NEGATIVE_SEEK);
  char buffer[16] = {};
  std::size_t done = 0;
  ASSERT_TRUE(file->Read(buffer, sizeof buffer, done));
  EXPECT_EQ(std::string(buffer, done), "world") << "a refused seek left the position";
  // At the end, Read still succeeds and reports 0 bytes; it does not fail.
  ASSERT_TRUE(file->Read(buffer, sizeof buffer, done));
  EXPECT_EQ(done, 0u) << "the end of the file";

  // WriteAt puts "J" at offset 0 without moving the position from 11. Truncate(5) then cuts "Jello
  // world" down to "Jello".
  ASSERT_TRUE(file->WriteAt(0, "J", 1));
  ASSERT_TRUE(file->Seek(0, SeekOrigin::kCurrent, position));
  EXPECT_EQ(position, 11) << "WriteAt leaves the position";
  ASSERT_TRUE(file->Truncate(5));
  EXPECT_EQ(Get("C:\\work\\f.dat"), "Jello");
}

TEST_P(FileContractTest, MovesAndReplacementsTakeThePlaceOrRefuse) {
  Put("C:\\work\\a.txt", "a");
  Put("C:\\work\\b.txt", "b");
  Put("C:\\work\\locked.txt", "locked");
  ASSERT_TRUE(files().SetFileAttributes("C:\\work\\locked.txt", kAttributeReadOnly));

  // kKeep refuses any existing target.
  EXPECT_FALSE(files().MoveFile("C:\\work\\a.txt", "C:\\work\\b.txt", ExistingTarget::kKeep));
  EXPECT_EQ(files().GetLastError(), ERROR_ALREADY_EXISTS);
  // Even kReplace may not replace a read-only target.
  EXPECT_FALSE(files().MoveFile("C:\\work\\a.txt", "C:\\work\\locked.txt", ExistingTarget::kReplace));
  EXPECT_EQ(files().GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(files().MoveFile("C:\\work\\none.txt", "C:\\work\\c.txt", ExistingTarget::kReplace));
  EXPECT_EQ(files().GetLastError(), ERROR_FILE_NOT_FOUND);
  // "B.txt" matches the existing b.txt without regard to case. That file is replaced, so reading
  // b.txt gives "a" and a.txt is gone.
  EXPECT_TRUE(files().MoveFile("C:\\work\\a.txt", "C:\\work\\B.txt", ExistingTarget::kReplace));
  EXPECT_EQ(Get("C:\\work\\b.txt"), "a");
  EXPECT_FALSE(files().FileExists("C:\\work\\a.txt"));

  Put("C:\\work\\new.txt", "new");
  Put("C:\\work\\old.txt", "old");
  // The first argument is the file that gets replaced and the second is the replacement, which
  // disappears.
  EXPECT_TRUE(files().ReplaceFile("C:\\work\\old.txt", "C:\\work\\new.txt"));
  EXPECT_EQ(Get("C:\\work\\old.txt"), "new");
  EXPECT_FALSE(files().FileExists("C:\\work\\new.txt"));
  // A missing file to replace is refused even though the replacement exists.
  EXPECT_FALSE(files().ReplaceFile("C:\\work\\none.txt", "C:\\work\\old.txt"));
  EXPECT_EQ(files().GetLastError(), ERROR_FILE_NOT_FOUND);
  // new.txt is written again because the first replacement used it up; the read-only target keeps
  // its content.
  Put("C:\\work\\new.txt", "new");
  EXPECT_FALSE(files().ReplaceFile("C:\\work\\locked.txt", "C:\\work\\new.txt"));
  EXPECT_EQ(files().GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Get("C:\\work\\locked.txt"), "locked");
}

TEST_P(FileContractTest, FoldersListTheirEntriesAndRefuseWhatWindowsRefuses) {
  Put("C:\\work\\Readme.TXT", "r");
  ASSERT_TRUE(files().CreateDirectories("C:\\work\\Bin\\Sub"));
  std::vector<FolderEntry> entries;
  // The drive and folder are given in different case. Listing order is not part of the contract,
  // so entries are sorted by name, and "Bin" sorts before "Readme.TXT".
  ASSERT_TRUE(files().ListDirectory("c:\\WORK", entries));
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Bin");
  EXPECT_TRUE(entries[0].directory);
  EXPECT_EQ(entries[1].name, "Readme.TXT") << "the case on the disk";
  EXPECT_FALSE(entries[1].directory);
  EXPECT_FALSE(files().ListDirectory("C:\\work\\missing", entries));
  EXPECT_EQ(files().GetLastError(), ERROR_PATH_NOT_FOUND);

  struct Case {
    const char* why;
    std::function<bool()> call;
    std::uint32_t error;
  };
  const Case refused[] = {
      {"deleting a missing file", [&] { return files().DeleteFile("C:\\work\\none"); },
       ERROR_FILE_NOT_FOUND},
      {"deleting a folder", [&] { return files().DeleteFile("C:\\work\\Bin"); }, ERROR_ACCESS_DENIED},
      {"removing a folder that holds something",
       [&] { return files().RemoveDirectory("C:\\work\\Bin"); }, ERROR_DIR_NOT_EMPTY},
      {"a folder where a file is", [&] { return files().CreateDirectories("C:\\work\\readme.txt"); },
       ERROR_ALREADY_EXISTS},
      {"a folder on an unmapped drive", [&] { return files().CreateDirectories("Q:\\x"); },
       ERROR_PATH_NOT_FOUND},
  };
  for (const Case& each : refused) {
    EXPECT_FALSE(each.call()) << each.why;
    EXPECT_EQ(files().GetLastError(), each.error) << each.why;
  }
  // Sub is empty, so it can be removed. The ERROR_SUCCESS check shows that a success clears the
  // error left by the refused calls above.
  EXPECT_TRUE(files().RemoveDirectory("C:\\work\\Bin\\Sub"));
  EXPECT_EQ(files().GetLastError(), ERROR_SUCCESS);
  // Bit 0 of the drive mask is A:, so 0b1100 is C: and D:. Other drive bits may be set as well.
  EXPECT_EQ(files().GetLogicalDrives() & 0b1100u, 0b1100u) << "C: and D:";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileContractTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::platform
