// vk media check's reading of a medium: a built medium passes, and each
// fault put into a copy of it is named by its section and key or its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "core/data_volume.h"
#include "media/medium_builder.h"
#include "media/medium_checker.h"
#include "platform/files/ini_file.h"
#include "tests/media/media_fixture.h"

namespace vk::media::testing {
namespace {

namespace fs = std::filesystem;
using vk::testing::ReadFile;
using vk::testing::WriteFile;

// Text that compresses a little, so that archives run over volume ends.
std::string Text(unsigned seed, std::size_t size) {
  // Draws from nine short words, so the text compresses a little but not much.
  static const char* const kWords[] = {"setup ",  "disk ", "volume ", "archive ", "file ",
                                       "folder ", "the ",  "of ",     "\r\n"};
  // Seeded with the seed, so each seed gives the same text on every run.
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kWords[random() % 9];
  // The last word added may overshoot size, so the text is cut back to exactly size bytes.
  text.resize(size);
  return text;
}

// With 2000-byte volumes, files of 1500 + 700 × number bytes (2200 for file 1 up to 7100 for file
// 8) and a 5000-byte app.exe spread their archives over several volumes even after compression.
constexpr std::int64_t kVolumeSize = 2000;

class CheckTest : public MediaFixture {
 protected:
  // Builds a compressed, multi-volume medium once per test. The fault tests then damage a copy of
  // it, never the built medium.
  void SetUp() override {
    for (int number = 1; number <= 8; ++number) {
      Put("files/file" + std::to_string(number) + ".txt", Text(number, 1500 + 700 * number));
    }
    Put("bin/app.exe", Text(99, 5000));
    WriteFile(TemplateFolder() / "back.bmp", "BM" + Text(7, 600));
    WriteTemplate(
        "[main]\r\nback=back.bmp\r\n\r\n"
        "[software]\r\nOpt1_name=Program\r\nOpt1_prgitem=1\r\nOpt2_name=Files\r\n\r\n"
        "[directories]\r\nd1_1=\\bin\\\r\n\r\n"
        "[Option_1]\r\nf1=app.exe\r\nd1=1\r\n\r\n[Option_2]\r\nfolder1=files\r\n\r\n"
        "[prggrp]\r\ntotal=1\r\no1=1\r\nf1=1\r\np1=App\r\n\r\n"
        "[sysreg]\r\ntotal=1\r\nk1=2\r\np1=Software\\App\r\n");
    BuildRequest request = Request();
    request.compression = compress::MethodKind::mkLZH;
    request.volumeSize = kVolumeSize;
    summary = BuildMedium(request);
  }

  // A copy of the built medium to damage.
  fs::path Copy() {
    const fs::path copy = temp / "damaged";
    fs::copy(Medium(), copy, fs::copy_options::recursive);
    return copy;
  }

  BuildSummary summary;
};

TEST_F(CheckTest, ABuiltMediumPasses) {
  // At least four volumes are needed so that zdata_02 and zdata_03, which the faults damage,
  // exist.
  ASSERT_GE(summary.volumes, 4);
  const Problems problems = CheckMedium(Medium());
  EXPECT_TRUE(problems.All().empty()) << Lines(problems);
}

struct Fault {
  const char* name;
  std::function<void(const fs::path& medium, platform::TIniFile& description)> damage;
  // The start of the error line that names it.
  const char* expected;
};

// Shortens the file by the given number of bytes, keeping the start of the file.
void Truncate(const fs::path& file, std::uintmax_t by) {
  fs::resize_file(file, fs::file_size(file) - by);
}

void FlipByte(const fs::path& file, std::size_t at) {
  std::string bytes = ReadFile(file);
  // XOR with a nonzero value always changes the byte.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  WriteFile(file, bytes);
}

const Fault kFaults[] = {
    {"TruncatedVolume", [](const fs::path& m, auto&) { Truncate(m / "zdata_02.dsk", 100); },
     "error: [Option_"},  // checked for "zdata_02.dsk is short" below
    {"MissingVolume", [](const fs::path& m, auto&) { fs::remove(m / "zdata_03.dsk"); },
     "the volume zdata_03.dsk"},
    {"FlippedByteInACompressedFile",
     [](const fs::path& m, platform::TIniFile& d) {
       // The middle of the first file's archive: past its headers, in its data.
       FlipByte(m / "zdata_01.dsk",
                static_cast<std::size_t>(d.ReadInteger("Option_1", "z1", 0) / 2));
     },
     "error: [Option_1] f1: the archive of app.exe fails"},
    {"OffsetBeyondItsVolume",
     [](const fs::path&, platform::TIniFile& d) {
       // kVolumeSize + 10 gives the offset 2010 that the expected message names.
       d.WriteInteger("Option_2", "p2", static_cast<std::int32_t>(kVolumeSize + 10));
     },
     "error: [Option_2] p2: offset 2010 lies beyond the end of"},
    {"WrongEntryName",
     [](const fs::path&, platform::TIniFile& d) { d.WriteString("Option_2", "f1", "other.txt"); },
     "error: [Option_2] f1: the archive of other.txt holds no entry \"other.txt\""},
    {"SpaceTooSmall",
     [](const fs::path&, platform::TIniFile& d) { d.WriteInteger("software", "Opt2_space", 100); },
     "error: [software] Opt2_space: 100 bytes, below the"},
    {"MissingPicture", [](const fs::path& m, auto&) { fs::remove(m / "back.bm_"); },
     "error: [main] back: the picture back.bm_ is missing"},
    {"PictureArchiveWithoutItsBitmap",
     [](const fs::path& m, auto&) {
       // Copying the uninstaller's archive over the picture leaves a valid archive whose entry has
       // the wrong name.
       fs::copy_file(m / "uninst.ex_", m / "back.bm_", fs::copy_options::overwrite_existing);
     },
     "error: [main] back: the picture's archive back.bm_ holds no entry \"back.bmp\""},
    {"ItemNamingAMissingFile",
     [](const fs::path&, platform::TIniFile& d) { d.WriteInteger("prggrp", "f1", 5); },
     "error: [prggrp] f1: component 1 has no file 5"},
    {"RegistryRootOutOfRange",
     [](const fs::path&, platform::TIniFile& d) { d.WriteInteger("sysreg", "k1", 4); },
     "error: [sysreg] k1: root 4 is not 1, 2 or 3"},
    {"MissingUninstaller", [](const fs::path& m, auto&) { fs::remove(m / "uninst.ex_"); },
     "error: uninst.ex_: missing"},
    {"FolderBeyondTotal",
     [](const fs::path&, platform::TIniFile& d) { d.WriteInteger("directories", "total", 0); },
     "error: [directories] total: 0, so setup never creates d1_1"},
};

class CheckFaultTest : public CheckTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(CheckFaultTest, IsNamed) {
  const fs::path medium = Copy();
  {
    platform::TIniFile description(hostFiles.Files(), medium / "setup.inf");
    GetParam().damage(medium, description);
  }
  const Problems problems = CheckMedium(medium);
  EXPECT_TRUE(problems.HasErrors()) << Lines(problems);
  // Matches the expected text anywhere in the output, since other problems may be reported
  // alongside it.
  EXPECT_NE(Lines(problems).find(GetParam().expected), std::string::npos) << Lines(problems);
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// TruncatedVolume only checks for an error in some component; this test checks that the short
// volume itself is named.
TEST_F(CheckTest, AShortVolumeIsNamed) {
  const fs::path medium = Copy();
  Truncate(medium / "zdata_02.dsk", 100);
  EXPECT_NE(Lines(CheckMedium(medium)).find("zdata_02.dsk is short"), std::string::npos)
      << Lines(CheckMedium(medium));
}

// A key after a gap, an empty language entry and a missing setup program must all be warnings, not
// errors.
TEST_F(CheckTest, WarningsLeaveAMediumUsable) {
  const fs::path medium = Copy();
  {
    platform::TIniFile description(hostFiles.Files(), medium / "setup.inf");
    description.WriteString("Option_1", "f3", "never.txt");  // after the gap at f2
    description.WriteString("language", "l54", "");
  }
  fs::remove(medium / "setup");
  const Problems problems = CheckMedium(medium);
  EXPECT_FALSE(problems.HasErrors()) << Lines(problems);
  EXPECT_NE(Lines(problems).find("warning: [Option_1] f3: never read"), std::string::npos)
      << Lines(problems);
  EXPECT_NE(Lines(problems).find("warning: setup: the program is missing"), std::string::npos);
}

// In the folder-per-disk layout, disk1 holds setup.inf and the first volume, and every other disk
// folder holds only its own volume.
TEST_F(CheckTest, ReadsAMediumOneFolderPerDisk) {
  BuildRequest request = Request();
  request.medium = temp / "disks";
  request.compression = compress::MethodKind::mkRLE;
  request.volumeSize = kVolumeSize;
  request.layout = DiskLayout::kFolderPerDisk;
  const BuildSummary built = BuildMedium(request);
  ASSERT_GE(built.volumes, 4);
  EXPECT_TRUE(fs::exists(request.medium / "disk1" / "setup.inf"));
  EXPECT_TRUE(fs::exists(request.medium / "disk1" / "zdata_01.dsk"));
  for (int disk = 2; disk <= built.volumes; ++disk) {
    const fs::path folder = request.medium / ("disk" + std::to_string(disk));
    EXPECT_TRUE(fs::exists(folder / core::DataVolumeName(disk))) << disk;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
  Problems problems = CheckMedium(request.medium);
  EXPECT_TRUE(problems.All().empty()) << Lines(problems);

  // Removing one disk's volume must be reported by the volume's name, just as in the single-folder
  // layout.
  fs::remove(request.medium / "disk3" / "zdata_03.dsk");
  problems = CheckMedium(request.medium);
  EXPECT_NE(Lines(problems).find("the volume zdata_03.dsk"), std::string::npos) << Lines(problems);
}

// The checker must find volumes and pictures whatever their letter case, as a case-insensitive
// medium would.
TEST_F(CheckTest, NamesInAnyLetterCaseAreFound) {
  const fs::path medium = Copy();
  fs::rename(medium / "zdata_02.dsk", medium / "ZDATA_02.DSK");
  fs::rename(medium / "back.bm_", medium / "BACK.BM_");
  const Problems problems = CheckMedium(medium);
  EXPECT_TRUE(problems.All().empty()) << Lines(problems);
}

// The programs folder holds no setup.inf, so the checker reports that one error and stops.
TEST_F(CheckTest, WithoutSetupInfNothingElseIsRead) {
  const Problems problems = CheckMedium(temp / "programs");
  ASSERT_EQ(problems.All().size(), 1u);
  // rfind with position 0 only matches at the start, so this checks that the message begins with
  // the expected text.
  EXPECT_EQ(FormatProblem(problems.All().front()).rfind("error: setup.inf: missing", 0), 0u);
}

}  // namespace
}  // namespace vk::media::testing
