// Writing INI files the way the uninstall log is written: order of sections
// and keys, replacement in place, untouched lines, failures, and a log that
// grows by thousands of entries in its middle.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/files/host_path_files.h"
#include "platform/files/ini_file.h"
#include "tests/support/temporary_folder.h"

namespace vk::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

// The arguments of one WriteString call.
struct Write {
  std::string section;
  std::string key;
  std::string value;
};

// One scenario: the starting file, the writes made in order, and the exact bytes expected after
// the writer is gone; why names the case in failures.
struct WriteCase {
  const char* why;
  std::string before;  // the file's content; "<absent>" for no file
  std::vector<Write> writes;
  std::string after;  // the file once the writer is closed
};

// Each test writes to uninst.log inside its own temporary folder.
class IniWriteTest : public ::testing::Test {
 protected:
  HostPathFiles host;
  TemporaryFolder folder;
  fs::path path = folder / "uninst.log";
};

// Replacing in place keeps the rest of the file: total=0 becomes total=10000 and total=12345
// becomes total=7, with the blank line between them kept. Writing 1 or " 1 " over k = "1" changes
// nothing, because that line already reads back as 1.
TEST_F(IniWriteTest, WritesKeepOrderReplaceInPlaceAndLeaveOtherLinesAlone) {
  const WriteCase cases[] = {
      {"a new file gets the section and the key",
       "<absent>",
       {{"important!", "c", "velmor-kit"}},
       "[important!]\r\nc=velmor-kit\r\n"},
      {"sections and keys stay in first-write order, with no blank line between sections",
       "<absent>",
       {{"a", "x", "1"}, {"b", "y", "2"}, {"a", "z", "3"}, {"c", "w", "4"}, {"b", "v", "5"}},
       "[a]\r\nx=1\r\nz=3\r\n[b]\r\ny=2\r\nv=5\r\n[c]\r\nw=4\r\n"},
      {"a value is replaced in place, shorter or longer",
       "[files]\r\ntotal=0\r\nf1=\\a\r\n\r\n[directories]\r\ntotal=12345\r\n",
       {{"files", "total", "10000"}, {"directories", "total", "7"}},
       "[files]\r\ntotal=10000\r\nf1=\\a\r\n\r\n[directories]\r\ntotal=7\r\n"},
      {"the key keeps its spelling in the file, names match without regard to case",
       "[Files]\r\nTotal=0\r\n",
       {{"FILES", "total", "3"}, {"files", "F1", "x"}},
       "[Files]\r\nTotal=3\r\nF1=x\r\n"},
      {"a new key goes after the last key, before the comments of the next section",
       "[a]\r\nk=1\r\n; k=old\r\n\r\n; about b\r\n[b]\r\nj=2\r\n",
       {{"a", "n", "3"}},
       "[a]\r\nk=1\r\nn=3\r\n; k=old\r\n\r\n; about b\r\n[b]\r\nj=2\r\n"},
      {"comments, blank lines and odd lines stay as they are",
       "; head\r\n\r\n[a]\r\n  spaced  =  kept  \r\nodd line\r\n]junk[\r\n;c\r\n[b]\r\n",
       {{"a", "new", "v"}, {"b", "k", "w"}},
       "; head\r\n\r\n[a]\r\n  spaced  =  kept  \r\nodd line\r\n]junk[\r\nnew=v\r\n;c\r\n[b]\r\nk=w\r\n"},
      {"a line without '=' is replaced as a key",
       "[a]\r\nflag\r\n",
       {{"a", "flag", "1"}},
       "[a]\r\nflag=1\r\n"},
      {"a file in LF lines gets LF lines",
       "[a]\nk=1\n",
       {{"a", "j", "2"}, {"b", "x", "3"}},
       "[a]\nk=1\nj=2\n[b]\nx=3\n"},
      {"a file without a final line break gets one before the new line",
       "[a]\r\nk=1",
       {{"a", "j", "2"}},
       "[a]\r\nk=1\r\nj=2\r\n"},
      {"a new section after a last line without a line break",
       "[a]\r\nk=1",
       {{"b", "j", "2"}},
       "[a]\r\nk=1\r\n[b]\r\nj=2\r\n"},
      {"a replaced last line gets its line break, shorter or longer",
       "[a]\r\nk=1\r\n[b]\nj=22",
       {{"b", "j", "3"}},
       "[a]\r\nk=1\r\n[b]\nj=3\r\n"},
      {"a replaced last line without a line break, made longer",
       "[a]\nk=1",
       {{"a", "k", "22"}},
       "[a]\nk=22\n"},
      {"a header without ']' is a section, and gets the keys written to it",
       "[a\r\nk=1\r\n[b]\r\n",
       {{"a", "j", "2"}},
       "[a\r\nk=1\r\nj=2\r\n[b]\r\n"},
      {"only the first of repeated keys is replaced",
       "[a]\r\nk=1\r\nk=2\r\n",
       {{"a", "K", "3"}},
       "[a]\r\nk=3\r\nk=2\r\n"},
      {"writes go to the first of repeated sections",
       "[a]\r\nk=1\r\n[b]\r\n[a]\r\nj=2\r\n",
       {{"a", "j", "3"}},
       "[a]\r\nk=1\r\nj=3\r\n[b]\r\n[a]\r\nj=2\r\n"},
      {"keys before any section stay and are never written to",
       "k=1\r\n[a]\r\n",
       {{"a", "k", "2"}},
       "k=1\r\n[a]\r\nk=2\r\n"},
      {"names are trimmed, values and bytes above 127 are written as given",
       "<absent>",
       {{" s ", " k ", "\xE4=;\"x\""}},
       "[s]\r\nk=\xE4=;\"x\"\r\n"},
      {"writing a value that reads back the same changes nothing",
       "[a]\r\nk = \"1\"\r\n",
       {{"a", "k", "1"}, {"a", "K", " 1 "}},
       "[a]\r\nk = \"1\"\r\n"},
      {"an empty file gets no blank line before its first section",
       "",
       {{"a", "k", "1"}},
       "[a]\r\nk=1\r\n"},
  };
  for (const WriteCase& each : cases) {
    // Removes the previous case's file, so that an "<absent>" case really starts without one.
    fs::remove(path);
    if (each.before != "<absent>") WriteFile(path, each.before);
    {
      // The writer lives only in this block, so the bytes are compared after it has been
      // destroyed.
      TIniFile ini(host.Files(), path);
      for (const Write& write : each.writes) ini.WriteString(write.section, write.key, write.value);
      // After all writes, the writer's own answers must equal those of a second reader opened
      // fresh on the path, so the writer never reports what the file does not hold.
      for (const Write& write : each.writes) {
        EXPECT_EQ(ini.ReadString(write.section, write.key, "_"), TIniFile(host.Files(), path).ReadString(write.section, write.key, "_"))
            << each.why;
      }
    }
    EXPECT_EQ(ReadFile(path), each.after) << each.why;
  }
}

TEST_F(IniWriteTest, IntegersAreDecimalAndFlagsAreOneOrZero) {
  {
    TIniFile ini(host.Files(), path);
    ini.WriteInteger("s", "n", -42);
    ini.WriteInteger("s", "big", 2147483647);
    ini.WriteBool("s", "yes", true);
    ini.WriteBool("s", "no", false);
  }
  // Integers are written in decimal with a minus sign, flags as 1 and 0, and a new file gets CRLF
  // line ends.
  EXPECT_EQ(ReadFile(path), "[s]\r\nn=-42\r\nbig=2147483647\r\nyes=1\r\nno=0\r\n");
}

TEST_F(IniWriteTest, NamesAndValuesThatWouldBreakTheFileAreRefused) {
  WriteFile(path, "[s]\r\nk=1\r\n");
  // Each entry would change the file's structure when read back: an empty or blank key, '=' in a
  // key, a key starting with ';' or '[', ']' in a section name, or a line break in any part, such
  // as the value that would open an extra section.
  const Write refused[] = {
      {"s", "", "v"},   {"s", "  ", "v"},     {"s", "a=b", "v"}, {"s", ";k", "v"},
      {"s", "[k", "v"}, {"s", "a\nb", "v"},   {"a]b", "k", "v"}, {"a\r", "k", "v"},
      {"s", "k", "1\r\n[evil]\r\nx=1"},       {"s", "k", "\n"},
  };
  TIniFile ini(host.Files(), path);
  for (const Write& write : refused) {
    EXPECT_THROW(ini.WriteString(write.section, write.key, write.value), EIniFileError)
        << write.section << "/" << write.key << "/" << write.value;
  }
  // After all the refusals the file is byte for byte as it was.
  EXPECT_EQ(ReadFile(path), "[s]\r\nk=1\r\n");
}

TEST_F(IniWriteTest, AWriteTheSystemRefusesRaisesAnErrorNamingTheFile) {
  WriteFile(folder / "plain", "x");
  // Neither parent can hold a file: one folder does not exist, and the other is a plain file.
  const fs::path refused[] = {
      folder / "missing" / "uninst.log",  // no such folder
      folder / "plain" / "uninst.log",    // a file in the folder's place
  };
  for (const fs::path& target : refused) {
    TIniFile ini(host.Files(), target);
    try {
      ini.WriteString("s", "k", "v");
      // Reached only if the write did not throw.
      ADD_FAILURE() << target;
    } catch (const EIniFileError& error) {
      EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
      EXPECT_EQ(error.FileName(), target);
      // Binding the error to an Exception reference compiles only because EIniFileError derives
      // from it.
      const Exception& base = error;
      EXPECT_NE(base.what(), nullptr);
    }
    // After a failed write, the writer itself must not report the value either.
    EXPECT_EQ(ini.ReadString("s", "k", "_"), "_") << "a failed write is not seen";
  }
  WriteFile(folder / "readonly.log", "[s]\r\nk=1\r\n");
  ::chmod((folder / "readonly.log").c_str(), 0444);
  TIniFile readOnly(host.Files(), folder / "readonly.log");
  // Both replacing an existing key and adding a new one must fail on the mode-0444 file, which
  // keeps its content.
  EXPECT_THROW(readOnly.WriteString("s", "k", "2"), EIniFileError) << "read-only, even for root";
  EXPECT_THROW(readOnly.WriteString("s", "j", "2"), EIniFileError);
  EXPECT_EQ(ReadFile(folder / "readonly.log"), "[s]\r\nk=1\r\n");
  // A directory at the target must make the write throw, and it must still be a directory
  // afterwards.
  fs::create_directories(folder / "folder.log");
  TIniFile directory(host.Files(), folder / "folder.log");
  EXPECT_THROW(directory.WriteString("s", "k", "v"), EIniFileError);
  EXPECT_TRUE(fs::is_directory(folder / "folder.log"));
}

TEST_F(IniWriteTest, TheFileKeepsItsPermissionsAndASymbolicLinkStays) {
  WriteFile(folder / "real.ini", "[a]\r\nk=1\r\n[b]\r\n");
  ::chmod((folder / "real.ini").c_str(), 0640);
  // The link's target is relative, so it resolves inside the same folder.
  fs::create_symlink("real.ini", folder / "link.ini");
  {
    TIniFile ini(host.Files(), folder / "link.ini");
    ini.WriteString("a", "j", "2");  // into the middle: the whole file is written anew
    ini.WriteString("a", "k", "a longer value");
  }
  // The write reached real.ini through the link, and the link itself was not replaced by a regular
  // file.
  EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
  EXPECT_EQ(ReadFile(folder / "real.ini"), "[a]\r\nk=a longer value\r\nj=2\r\n[b]\r\n");
  struct stat status {};
  ASSERT_EQ(::stat((folder / "real.ini").c_str(), &status), 0);
  // Masking with 07777 keeps only the permission bits, so the file's 0640 mode must survive being
  // rewritten.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // No file in the folder may contain ".vk-", the marker in the writer's temporary copies, once
  // the writer is gone.
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".vk-"), std::string::npos)
        << "temporary file left: " << entry.path();
  }
}

// A writer whose file was replaced by someone else writes into the new file
// instead of losing the write in the old one.
TEST_F(IniWriteTest, AFileReplacedByAnotherWriterIsReadBeforeTheNextWrite) {
  TIniFile ini(host.Files(), path);
  ini.WriteString("a", "k", "1");
  ini.WriteString("a", "j", "2");
  WriteFile(folder / "other", "[a]\r\nk=9\r\n[other]\r\nx=y\r\n");
  // The rename swaps in a different file at the same path, as another writer replacing the file
  // would.
  fs::rename(folder / "other", path);
  // This write must first load the new file: k then reads 9, and j, which was only in the old
  // file, is gone.
  ini.WriteString("a", "n", "3");
  EXPECT_EQ(ini.ReadString("a", "k", "_"), "9");
  EXPECT_EQ(ini.ReadString("a", "j", "_"), "_");
  // After UpdateFile, n=3 sits in [a] after k=9 and before [other].
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[a]\r\nk=9\r\nn=3\r\n[other]\r\nx=y\r\n");
}

// The uninstall log of a large installation: [files] grows in the middle
// while later sections follow. Every write is in the file at once, the file
// reads the same to any other reader, and the closed file is compact.
TEST_F(IniWriteTest, ALogGrowingInItsMiddleReadsRightAtEveryStepAndEndsCompact) {
  // 3000 [files] entries; a d key every 1000 entries and a check by a fresh reader every 250.
  constexpr int kFiles = 3000;
  // Holds total with its final value 3000, because the zero written first is replaced in place at
  // the end.
  std::string expectedFiles = "[files]\r\ntotal=" + std::to_string(kFiles) + "\r\n";
  std::string expectedDirectories = "[directories]\r\ntotal=2\r\n";
  {
    TIniFile log(host.Files(), path);
    // The first writes fix the section order; every f key is then inserted into the middle of the
    // file.
    log.WriteString("important!", "c", "velmor-kit uninstall log");
    log.WriteInteger("files", "total", 0);
    log.WriteInteger("directories", "total", 0);
    log.WriteString("uninstall", "directory", "C:\\Applications\\Viewer");
    for (int number = 1; number <= kFiles; ++number) {
      std::string key = "f" + std::to_string(number);
      std::string value = "\\bin\\file" + std::to_string(number) + ".dat";
      log.WriteString("files", key, value);
      expectedFiles += key + "=" + value + "\r\n";
      if (number % 1000 == 0) {
        std::string dKey = "d" + std::to_string(number / 1000);
        log.WriteString("directories", dKey, "\\d\\");
        // Only d1 and d2 are added here; d3 is appended to the expected text after the block.
        if (number / 1000 <= 2) expectedDirectories += dKey + "=\\d\\\r\n";
      }
      // A second reader must see the newest key, the first one, a later section, and number + 1
      // keys in [files]; at 250 that is f1 to f250 plus total, 251 in all.
      if (number % 250 == 0) {
        TIniFile reader(host.Files(), path);
        EXPECT_EQ(reader.ReadString("files", key, "_"), value);
        EXPECT_EQ(reader.ReadString("files", "f1", "_"), "\\bin\\file1.dat");
        EXPECT_EQ(reader.ReadString("uninstall", "directory", "_"), "C:\\Applications\\Viewer");
        EXPECT_EQ(reader.ReadSection("files").size(), static_cast<std::size_t>(number) + 1);
      }
    }
    // Both totals are replaced in place, total=0 by 3000 and by 2, and [sysreg] is then added as
    // the last section.
    log.WriteInteger("files", "total", kFiles);
    log.WriteInteger("directories", "total", 2);
    log.WriteString("sysreg", "remove", "1");
  }
  // The third directory entry was written after total's place, in order.
  expectedDirectories += "d3=\\d\\\r\n";
  EXPECT_EQ(ReadFile(path), "[important!]\r\nc=velmor-kit uninstall log\r\n" + expectedFiles +
                                expectedDirectories +
                                "[uninstall]\r\ndirectory=C:\\Applications\\Viewer\r\n"
                                "[sysreg]\r\nremove=1\r\n");
}

// Random writes against a plain model of the file: after each write a fresh
// reader sees exactly the model, whichever way the write reached the file.
TEST_F(IniWriteTest, RandomWritesAlwaysReadBackAsTheModel) {
  // A fixed seed makes the sequence of writes, and any failure, repeatable.
  std::mt19937 random(20261211);
  std::vector<std::string> sectionOrder;
  // std::map sorts sections by name, so sectionOrder keeps their first-write order for building
  // the expected file; each vector keeps keys in first-write order with their latest value.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> model;
  TIniFile ini(host.Files(), path);
  for (int step = 0; step < 1500; ++step) {
    std::string section = "s" + std::to_string(random() % 5);
    std::string key = "k" + std::to_string(random() % 60);
    // Lengths run from 0 to 39, so empty values occur; the letter follows the step, e.g. step 27
    // gives 'b'.
    std::string value(random() % 40, static_cast<char>('a' + step % 26));
    ini.WriteString(section, key, value);
    if (model.find(section) == model.end()) sectionOrder.push_back(section);
    auto& keys = model[section];
    // All generated names are lower case, so exact matching agrees with the file's
    // case-insensitive matching.
    auto found = std::find_if(keys.begin(), keys.end(), [&](auto& pair) { return pair.first == key; });
    if (found == keys.end()) {
      keys.emplace_back(key, value);
    } else {
      found->second = value;
    }
    // Checks every 50 steps and at each of the last 49 steps, 1451 to 1499.
    if (step % 50 == 0 || step > 1450) {
      TIniFile reader(host.Files(), path);
      for (const auto& [name, entries] : model) {
        for (const auto& [entryKey, entryValue] : entries) {
          // ASSERT_EQ ends the test at the first mismatch, instead of reporting hundreds of
          // follow-on ones.
          ASSERT_EQ(reader.ReadString(name, entryKey, "_"), entryValue) << name << "/" << entryKey;
        }
      }
    }
  }
  // After UpdateFile the file must be exactly the model: sections, then keys, in first-write
  // order, CRLF, no blank lines.
  ini.UpdateFile();
  std::string expected;
  for (const std::string& section : sectionOrder) {
    expected += "[" + section + "]\r\n";
    for (const auto& [key, value] : model[section]) expected += key + "=" + value + "\r\n";
  }
  EXPECT_EQ(ReadFile(path), expected);
}

// The names of a writer's temporary copies, by which the uninstaller takes
// away what a killed writer of its log left (the kill test meets real ones).
TEST(IniTemporaryCopy, KnowsTheWritersCopiesOfOneFileByName) {
  // Accepted form: a dot, the file name, ".vk-", then two decimal numbers joined by '-'. Rejected
  // names lack a number, have a non-digit or an empty number, name another file, carry a suffix or
  // have no leading dot.
  EXPECT_TRUE(IsIniTemporaryCopy(".uninst.log.vk-4242-7", "uninst.log"));
  for (const char* other : {"uninst.log", ".uninst.log.vk-", ".uninst.log.vk-12", ".uninst.log.vk-12-",
                            ".uninst.log.vk-12-x", ".uninst.log.vk--3", ".setup.tmp.vk-12-3",
                            ".uninst.log.vk-12-3.txt", "uninst.log.vk-12-3"}) {
    EXPECT_FALSE(IsIniTemporaryCopy(other, "uninst.log")) << other;
  }
}

}  // namespace
}  // namespace vk::platform
