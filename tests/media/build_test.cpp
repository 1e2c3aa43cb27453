// What vk media build writes: setup.inf filled in from the template, the
// files beside it, and a clear error, with no medium left behind, for
// every input it cannot build from.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "compress/archiver.h"
#include "media/medium_builder.h"
#include "media/medium_checker.h"
#include "platform/files/ini_file.h"
#include "tests/media/media_fixture.h"

namespace vk::media::testing {
namespace {

namespace fs = std::filesystem;
using platform::TIniFile;
using vk::testing::ReadFile;
using vk::testing::WriteFile;

// The one entry an archive file expands to, found by name.
std::string Expand(const fs::path& archive, std::string entry) {
  // Reads and writes names in the archive's own folder as Windows-1252 text, the way the medium
  // stores them.
  platform::HostPathFiles host(archive.parent_path(), platform::HostPathText::kWindows1252);
  compress::TArchiver archiver(host.Files());
  // Whatever entry is expanded is renamed to expanded.out, so the bytes can be read back from one
  // fixed name and then removed.
  archiver.OnCheckFile = [](std::string& path, compress::TProcessMode) { path = "expanded.out"; };
  archiver.ExpandFile(entry, archive.filename().string());
  // An empty entry name returns a marker text instead of file bytes, so a failed comparison shows
  // a readable value.
  if (entry.empty()) return "(no such entry)";
  const std::string bytes = ReadFile(archive.parent_path() / "expanded.out");
  fs::remove(archive.parent_path() / "expanded.out");
  return bytes;
}

class BuildTest : public MediaFixture {
 protected:
  // Opens a new TIniFile on each call, so it reads the setup.inf the latest build wrote.
  TIniFile Written() { return TIniFile(hostFiles.Files(), Medium() / "setup.inf"); }
};

// folder1=samples is expanded into numbered files: a.smv becomes f2 and b.smv becomes f3. Their
// folders become d1_2 and d1_3, and the empty subfolder still gets d1_4 although no file points at
// it.
TEST_F(BuildTest, AComponentTakesAWholeFolderAndTheKeyStaysInTheTemplate) {
  Put("bin/app.exe", "program");
  Put("samples/a.smv", "first");
  Put("samples/deeper/b.smv", "second");
  fs::create_directories(Product() / "samples" / "empty");
  WriteTemplate(
      "[directories]\r\nd1_1=\\bin\\\r\n\r\n"
      "[Option_1]\r\nf1=app.exe\r\nd1=1\r\nfolder1=samples\r\n\r\n"
      "[prggrp]\r\ntotal=1\r\nf1=bin\\APP.EXE\r\n\r\n"
      "[extensions]\r\ntotal=1\r\ne1=smv\r\no1=1\r\nf1=samples/deeper/b.smv\r\n");
  BuildMedium(Request());
  const TIniFile ini = Written();
  // Listed files first, then the folder's, a folder's files before its folders.
  EXPECT_EQ(ini.ReadString("Option_1", "f1", ""), "app.exe");
  EXPECT_EQ(ini.ReadString("Option_1", "f2", ""), "a.smv");
  EXPECT_EQ(ini.ReadString("Option_1", "f3", ""), "b.smv");
  EXPECT_EQ(ini.ReadString("directories", "d1_2", ""), "\\samples\\");
  EXPECT_EQ(ini.ReadString("directories", "d1_3", ""), "\\samples\\deeper\\");
  EXPECT_EQ(ini.ReadString("directories", "d1_4", ""), "\\samples\\empty\\");
  EXPECT_EQ(ini.ReadInteger("Option_1", "d2", -1), 2);
  EXPECT_EQ(ini.ReadInteger("Option_1", "d3", -1), 3);
  EXPECT_FALSE(ini.ValueExists("Option_1", "folder1"));
  EXPECT_FALSE(ini.SectionExists("medium"));
  // bin\APP.EXE differs from app.exe in letter case and folder prefix, yet it still resolves to
  // file number 1.
  EXPECT_EQ(ini.ReadString("prggrp", "f1", ""), "1") << "paths become the files' numbers";
  EXPECT_EQ(ini.ReadString("extensions", "f1", ""), "3");
  EXPECT_EQ(ini.ReadString("software", "medium", ""), "1");
  // 7 + 5 + 6 are the lengths of "program", "first" and "second", the three files component 1
  // holds after the folder is expanded.
  EXPECT_EQ(ini.ReadInteger("software", "Opt1_space", 0), 7 + 5 + 6);
}

// Opt1_space=10 is below one.dat's 1000 bytes, so it is raised to 1000. Opt2_space=999999 is above
// two.dat's 2000 bytes, so it is kept.
TEST_F(BuildTest, SpaceIsRaisedToTheInstalledBytesButNeverLowered) {
  Put("one.dat", std::string(1000, 'x'));
  Put("two.dat", std::string(2000, 'y'));
  WriteTemplate(
      "[software]\r\nOpt1_space=10\r\nOpt2_space=999999\r\n\r\n"
      "[Option_1]\r\nf1=one.dat\r\n\r\n[Option_2]\r\nf1=two.dat\r\n");
  BuildMedium(Request());
  EXPECT_EQ(Written().ReadInteger("software", "Opt1_space", 0), 1000);
  EXPECT_EQ(Written().ReadInteger("software", "Opt2_space", 0), 999999);
}

TEST_F(BuildTest, CompressedMediaHoldArchivesUnderTheNamesSetupAsksFor) {
  const std::string picture = "BM" + std::string(3000, '\x11');
  Put("doc/read me.txt", std::string(5000, 'r'));
  Put("empty.dat", "");
  WriteFile(TemplateFolder() / "pictures" / "back.bmp", picture);
  WriteFile(TemplateFolder() / "readme.txt", "Read me.\r\n");
  WriteFile(TemplateFolder() / "product.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n");
  std::string head = TemplateHead();
  // Puts the readme key just ahead of the subversion line of the template head, so it joins that
  // line's section.
  head.insert(head.find("subversion=0\r\n"), "readme=readme.txt\r\n");
  WriteFile(TemplateFolder() / "setup.inf",
            head +
                "[main]\r\nback=pictures\\back.bmp\r\n\r\n[prggrp]\r\ntotal=0\r\n\r\n"
                "[Option_1]\r\nfolder1=.\r\n\r\n[medium]\r\nregistry=product.reg\r\n");
  BuildRequest request = Request();
  request.compression = compress::MethodKind::mkLZH;
  BuildMedium(request);
  const TIniFile ini = Written();
  // A compressed file's name on the medium has its last letter replaced by an underscore, while
  // the archive's entry keeps the full name, for example back.bmp inside back.bm_.
  EXPECT_EQ(ini.ReadString("main", "back", ""), "back.bm_");
  EXPECT_EQ(Expand(Medium() / "back.bm_", "back.bmp"), picture);
  EXPECT_EQ(Expand(Medium() / "uninst.ex_", "uninst32.ex_"), ReadFile(temp / "programs/uninst-vk"));
  // The registry file is copied byte for byte under the fixed name zsys.re_, with no compression.
  EXPECT_EQ(ReadFile(Medium() / "zsys.re_"), ReadFile(TemplateFolder() / "product.reg"));
  EXPECT_EQ(ReadFile(Medium() / "readme.txt"), "Read me.\r\n");
  EXPECT_EQ(ReadFile(Medium() / "setup"), ReadFile(temp / "programs/setup"));
  EXPECT_NE(fs::status(Medium() / "setup").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(ini.ReadInteger("compression", "mode", 0), 1);
  // The setup folder holds the largest archive as compress.tmp, and more.
  EXPECT_GT(ini.ReadInteger("compression", "size", 0),
            ini.ReadInteger("Option_1", "z2", 0) +
                static_cast<std::int32_t>(fs::file_size(Medium() / "setup.inf")));
  // Opt1_cs is the sum of the component's two archive sizes, z1 + z2.
  EXPECT_EQ(ini.ReadInteger("software", "Opt1_cs", 0),
            ini.ReadInteger("Option_1", "z1", 0) + ini.ReadInteger("Option_1", "z2", 0));
  // An empty file's archive still lets setup reach its entry.
  EXPECT_EQ(ini.ReadString("Option_1", "f1", ""), "empty.dat");
  const Problems problems = CheckMedium(Medium());
  EXPECT_TRUE(problems.All().empty()) << Lines(problems);
}

// A second build into the same folder without replace must throw and keep the first medium.
TEST_F(BuildTest, AnExistingMediumIsReplacedOnlyWhenAsked) {
  Put("a.txt", "a");
  WriteTemplate("[Option_1]\r\nf1=a.txt\r\n");
  BuildMedium(Request());
  EXPECT_THROW(BuildMedium(Request()), EMediumError);
  EXPECT_TRUE(fs::exists(Medium() / "setup.inf"));
  Put("a.txt", "changed");
  BuildRequest request = Request();
  request.replace = true;
  BuildMedium(request);
  // The medium is stored, not compressed, and holds a single file, so the first data volume holds
  // exactly that file's bytes.
  EXPECT_EQ(ReadFile(Medium() / "zdata_01.dsk"), "changed");

  // A folder that holds no medium is never taken for one.
  request.medium = temp / "programs";
  EXPECT_THROW(BuildMedium(request), EMediumError);
  EXPECT_TRUE(fs::exists(temp / "programs" / "setup"));
}

// The folder the medium would go into holds nothing but what was there.
void ExpectNothingLeft(const fs::path& medium) {
  EXPECT_FALSE(fs::exists(medium));
  if (fs::exists(medium.parent_path())) {
    EXPECT_TRUE(fs::is_empty(medium.parent_path())) << "a partial medium was left";
  }
}

// The second file read throws. The hook's exception reaches the caller unchanged as a
// runtime_error, not as an EMediumError.
TEST_F(BuildTest, AnInterruptedBuildLeavesNoMedium) {
  Put("a.txt", "a");
  Put("b.txt", "b");
  WriteTemplate("[Option_1]\r\nfolder1=.\r\n");
  BuildEvents events;
  int read = 0;
  events.onReadFile = [&](const fs::path&) {
    if (++read == 2) throw std::runtime_error("interrupted");
  };
  EXPECT_THROW(BuildMedium(Request(), events), std::runtime_error);
  ExpectNothingLeft(Medium());
}

// name becomes the test's name, and message is a substring the single-line error must contain.
struct BadInput {
  const char* name;
  // Prepares the product and the template; may set events.
  std::function<void(MediaFixture& test, BuildRequest& request, BuildEvents& events)> prepare;
  const char* message;
};

// Writes a product file for the bad-input cases.
void PutIn(const BuildRequest& request, const std::string& relative, const std::string& bytes) {
  WriteFile(request.product / relative, bytes);
}

void TemplateOf(const BuildRequest& request, const std::string& text) {
  WriteFile(request.templateFile, text);
}

// A component that takes the whole product folder, so every odd entry placed in the product gets
// read.
const std::string kWholeProduct = TemplateHead() + "[Option_1]\r\nfolder1=.\r\n";

const BadInput kBadInputs[] = {
    {"LongTemplateLine",
     [](auto&, auto& r, auto&) {
       TemplateOf(r, TemplateHead() + "[main]\r\ntext=" + std::string(100000, 'x') + "\r\n");
     },
     "setup.inf line 63: the value of text has 100000 characters; setup reads only the first 1023"},
    {"NulInTheTemplate",
     [](auto&, auto& r, auto&) {
       // The explicit length of 16 keeps the NUL byte and what follows it: 6 for [main], 2 for
       // CRLF, 4 for l1=a, 1 for the NUL, 1 for b and 2 for CRLF.
       TemplateOf(r, TemplateHead() + std::string("[main]\r\nl1=a\0b\r\n", 16));
     },
     "setup.inf line 63: holds a NUL byte"},
    {"KeyBeforeAnySection",
     [](auto&, auto& r, auto&) { TemplateOf(r, "name=Lost\r\n" + TemplateHead()); },
     "setup.inf line 1: key name before any section"},
    {"SymbolicLinkLoop",
     [](auto&, auto& r, auto&) {
       fs::create_directories(r.product / "a");
       // a/up points back at the product folder, so following it would walk the same tree again
       // and again.
       fs::create_directory_symlink("..", r.product / "a" / "up");
       TemplateOf(r, kWholeProduct);
     },
     "a symbolic link loop"},
    {"LinkToItself",
     [](auto&, auto& r, auto&) {
       // The relative target "self" resolves to the link itself.
       fs::create_symlink("self", r.product / "self");
       TemplateOf(r, kWholeProduct);
     },
     "a symbolic link loop"},
    {"Pipe",
     [](auto&, auto& r, auto&) {
       // A FIFO is not a regular file. A failed ASSERT here only returns from the lambda.
       ASSERT_EQ(::mkfifo((r.product / "pipe").c_str(), 0644), 0);
       TemplateOf(r, kWholeProduct);
     },
     "not a regular file"},
    {"NameOutsideWindows1252",
     [](auto&, auto& r, auto&) {
       PutIn(r, "\xE6\x97\xA5\xE6\x9C\xAC.txt", "x");
       TemplateOf(r, kWholeProduct);
     },
     "characters outside Windows-1252"},
    {"NameWindowsForbids",
     [](auto&, auto& r, auto&) {
       // A colon is allowed in a Linux file name but not in a Windows one.
       PutIn(r, "a:b.txt", "x");
       TemplateOf(r, kWholeProduct);
     },
     "the name holds \":\""},
    {"NamesDifferingInCase",
     [](auto&, auto& r, auto&) {
       // Two names that differ only in letter case would land on the same file on a target that
       // ignores case.
       PutIn(r, "Read.txt", "x");
       PutIn(r, "READ.TXT", "y");
       TemplateOf(r, kWholeProduct);
     },
     "only in letter case"},
    {"ListedFileMissing",
     [](auto&, auto& r, auto&) { TemplateOf(r, TemplateHead() + "[Option_2]\r\nf1=gone.txt\r\n"); },
     "[Option_2] f1: "},
    {"FolderOfAFileMissing",
     [](auto&, auto& r, auto&) {
       PutIn(r, "a.txt", "x");
       // d1=3 points at d1_3, which [directories] lacks because the template defines no folders.
       TemplateOf(r, TemplateHead() + "[Option_1]\r\nf1=a.txt\r\nd1=3\r\n");
     },
     "[Option_1] d1: [directories] has no d1_3"},
    {"ReferenceToAMissingFile",
     [](auto&, auto& r, auto&) {
       PutIn(r, "a.txt", "x");
       TemplateOf(r, kWholeProduct + "[prggrp]\r\ntotal=1\r\nf1=b.txt\r\n");
     },
     "[prggrp] f1: component 1 has no file b.txt"},
    {"CompressedPictureNotABitmap",
     [](auto&, auto& r, auto&) {
       WriteFile(r.templateFile.parent_path() / "logo.png", "\x89PNG");
       TemplateOf(r, TemplateHead() + "[main]\r\nlogo=logo.png\r\n");
       r.compression = compress::MethodKind::mkRLE;
     },
     "[main] logo: logo.png is not a Windows bitmap (.bmp)"},
    {"PictureMissing",
     [](auto&, auto& r, auto&) {
       TemplateOf(r, TemplateHead() + "[leader]\r\nimage=wizard.bmp\r\n");
     },
     "[leader] image: wizard.bmp: no such file beside the template"},
    {"FileChangesDuringTheBuild",
     [](auto&, auto& r, auto& e) {
       PutIn(r, "a.txt", "before");
       TemplateOf(r, kWholeProduct);
       // The hook rewrites the file while it is being read, so its size and contents no longer
       // match what was read.
       e.onReadFile = [](const fs::path& file) { WriteFile(file, "after, and longer"); };
     },
     "changed while the build read it"},
    {"FileVanishesDuringTheBuild",
     [](auto&, auto& r, auto& e) {
       PutIn(r, "a.txt", "here");
       TemplateOf(r, kWholeProduct);
       e.onReadFile = [](const fs::path& file) { fs::remove(file); };
     },
     "vanished during the build"},
    {"CompressedFileVanishes",
     [](auto&, auto& r, auto& e) {
       PutIn(r, "a.txt", "here");
       TemplateOf(r, kWholeProduct);
       // The same vanishing file, but with compression set, so the failure is reached through the
       // compressing read.
       r.compression = compress::MethodKind::mkLZH;
       e.onReadFile = [](const fs::path& file) { fs::remove(file); };
     },
     "vanished during the build"},
    {"MediumInsideTheProduct",
     [](auto&, auto& r, auto&) {
       TemplateOf(r, kWholeProduct);
       // The medium folder lies below the product folder, which folder1=. takes whole.
       r.medium = r.product / "medium";
     },
     "must lie apart"},
};

class BadInputTest : public MediaFixture, public ::testing::WithParamInterface<BadInput> {};

// Only EMediumError is caught; any other exception fails the test. The prepare function may move
// request.medium, so the check for leftovers uses the request's own value.
TEST_P(BadInputTest, IsOneClearErrorAndLeavesNoMedium) {
  BuildRequest request = Request();
  BuildEvents events;
  GetParam().prepare(*this, request, events);
  try {
    BuildMedium(request, events);
    ADD_FAILURE() << "built a medium";
  } catch (const EMediumError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
        << error.what();
    // The error must be a single line: it must hold no line break.
    EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << "one line";
  }
  ExpectNothingLeft(request.medium);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// The root user reads files regardless of permissions, so the case is skipped there. With no
// permissions set, opening the file fails.
TEST_F(BuildTest, AnUnreadableFileIsAClearError) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Put("secret.txt", "x");
  fs::permissions(Product() / "secret.txt", fs::perms::none);
  WriteTemplate("[Option_1]\r\nfolder1=.\r\n");
  try {
    BuildMedium(Request());
    ADD_FAILURE() << "built a medium";
  } catch (const EMediumError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot be read"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace vk::media::testing
