// Reading setup.inf at start: outcomes, defaults, sentinels and totals.

#include "core/setup_description.h"

#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace vk::core {
namespace {

using testing::TestMachine;
using testing::WriteFile;

// The smallest header that loads. A missing subversion already causes a conflict, so every test
// that expects kLoaded appends its sections to this.
constexpr const char* kVersion =
    "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n";

// The example description of a product with two components, stored on one
// volume.
constexpr const char* kExampleDescription =
    "[velmor-kit]\r\n"
    "versionname=velmor-kit\r\n"
    "version=2\r\n"
    "subversion=0\r\n"
    "language=english\r\n"
    "readme=readme.txt\r\n"
    "readmestart=2\r\n"
    "\r\n"
    "[language]\r\n"
    "l1=loading data.\r\n"
    "l10=Please wait...\r\n"
    "l21=The installation is complete.\r\n"
    "\r\n"
    "[main]\r\n"
    "back=back.bmp\r\n"
    "stretch=0\r\n"
    "logo=logo.bmp\r\n"
    "l1=Sample Viewer\r\n"
    "l1_color=0xFFFFFF\r\n"
    "info=info.bmp\r\n"
    "text=_\r\n"
    "\r\n"
    "[leader]\r\n"
    "image=wizard.bmp\r\n"
    "\r\n"
    "[software]\r\n"
    "name=Sample Viewer\r\n"
    "prggrp=Sample Viewer\r\n"
    "o_standard=1\r\n"
    "o_custom=1\r\n"
    "Opt1_name=Program\r\n"
    "Opt1_standard=1\r\n"
    "Opt1_custom=1\r\n"
    "Opt1_prgitem=1\r\n"
    "Opt1_space=1048576\r\n"
    "Opt2_name=Examples\r\n"
    "Opt2_custom=1\r\n"
    "Opt2_space=204800\r\n"
    "medium=1\r\n"
    "\r\n"
    "[directories]\r\n"
    "d0=C:\\Applications\\Viewer\r\n"
    "total=1\r\n"
    "d1_1=\\bin\\\r\n"
    "d2_1=\\samples\\\r\n"
    "\r\n"
    "[Option_1]\r\n"
    "f1=viewer.exe\r\n"
    "d1=1\r\n"
    "s1=01\r\n"
    "p1=0\r\n"
    "z1=800000\r\n"
    "f2=notes.txt\r\n"
    "s2=01\r\n"
    "p2=800000\r\n"
    "z2=2048\r\n"
    "\r\n"
    "[Option_2]\r\n"
    "f1=sample1.dat\r\n"
    "d1=1\r\n"
    "s1=01\r\n"
    "p1=802048\r\n"
    "z1=150000\r\n"
    "\r\n"
    "[prggrp]\r\n"
    "total=1\r\n"
    "o1=1\r\n"
    "f1=1\r\n"
    "p1=Sample Viewer\r\n"
    "\r\n"
    "[extensions]\r\n"
    "total=1\r\n"
    "e1=smv\r\n"
    "n1=Sample Viewer document\r\n"
    "o1=1\r\n"
    "f1=1\r\n"
    "\r\n"
    "[sysreg]\r\n"
    "total=1\r\n"
    "k1=2\r\n"
    "p1=Software\\Sample\\Viewer\r\n"
    "e1=Path\r\n"
    "b1=C:\\Applications\\Viewer\r\n";

// Each test gets its own TestMachine. Read writes setup.inf into the medium folder and then reads
// from D:\, so the tests rely on that folder standing for D:\.
class SetupDescriptionTest : public ::testing::Test {
 protected:
  SetupReadResult Read(const std::string& content) {
    WriteFile(test.MediumFolder() / "setup.inf", content);
    return ReadSetupDescription(test.Files(), "D:\\");
  }
  // A failed load is recorded without stopping the test, which then goes on checking the
  // description that was returned.
  SetupDescription Loaded(const std::string& content) {
    SetupReadResult result = Read(content);
    EXPECT_EQ(result.outcome, SetupReadOutcome::kLoaded);
    return result.description;
  }
  TestMachine test;
};

TEST_F(SetupDescriptionTest, TheExampleDescriptionGivesItsTotals) {
  WriteFile(test.MediumFolder() / "setup.inf", kExampleDescription);
  SetupReadResult result = ReadSetupDescription(test.Files(), "D:\\");
  ASSERT_EQ(result.outcome, SetupReadOutcome::kLoaded);
  const SetupDescription& d = result.description;
  EXPECT_EQ(d.LanguageCode, 2);
  // Only Opt1 has a standard flag, so the standard total is its 1048576 alone.
  EXPECT_EQ(d.TotalStandard, 1048576);
  // Both components are custom: 1048576 + 204800 = 1253376.
  EXPECT_EQ(d.TotalCustom, 1253376);
  // There is no o_min key, so minimal is not offered and its total stays 0.
  EXPECT_EQ(d.TotalMinimal, 0);
  EXPECT_TRUE(d.OfferStandard);
  EXPECT_TRUE(d.OfferCustom);
  EXPECT_FALSE(d.OfferMinimal);
  EXPECT_FALSE(d.OfferFromMedium);
  EXPECT_TRUE(d.Option1Locked) << "Opt1_locked is missing, so true";
  EXPECT_EQ(d.Texts[1], "loading data.");
  // Texts without an l key read as empty, while l10 and l21 fill their own numbers.
  EXPECT_EQ(d.Texts[2], "");
  EXPECT_EQ(d.TitleLines[0], "Sample Viewer");
  EXPECT_EQ(d.TitleColors[0], 0xFFFFFF);
  // The second title line has no l2_color key, so its color stays 0.
  EXPECT_EQ(d.TitleColors[1], 0);
  EXPECT_EQ(d.BackPicture, "D:\\back.bmp");
  EXPECT_EQ(d.WizardPicture, "D:\\wizard.bmp");
  EXPECT_EQ(d.InfoText, "_");
  EXPECT_EQ(d.Options[1].name, "Examples");
  // The target folder comes from d0 in [directories], not from the language default.
  EXPECT_EQ(result.targetFolder, "C:\\Applications\\Viewer");
  EXPECT_EQ(result.programGroup, "Sample Viewer");
  EXPECT_TRUE(result.reader) << "the start reader stays open";
}

// No file is written, so no reader is left open either.
TEST_F(SetupDescriptionTest, MissingFileIsItsOwnOutcome) {
  SetupReadResult result = ReadSetupDescription(test.Files(), "D:\\");
  EXPECT_EQ(result.outcome, SetupReadOutcome::kFileMissing);
  EXPECT_FALSE(result.reader);
}

struct VersionCase {
  const char* why;
  const char* product;
};

class VersionConflictTest : public SetupDescriptionTest,
                            public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionConflictTest, OnlyTheExactVersionIsAccepted) {
  EXPECT_EQ(Read(GetParam().product).outcome, SetupReadOutcome::kVersionConflict)
      << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionConflictTest,
    ::testing::Values(
        VersionCase{"version 3", "[velmor-kit]\nversionname=velmor-kit\nversion=3\nsubversion=0\n"},
        VersionCase{"version 2.0 is not 2",
                    "[velmor-kit]\nversionname=velmor-kit\nversion=2.0\nsubversion=0\n"},
        VersionCase{"the name is compared with its case",
                    "[velmor-kit]\nversionname=Velmor-kit\nversion=2\nsubversion=0\n"},
        VersionCase{"a missing subversion", "[velmor-kit]\nversionname=velmor-kit\nversion=2\n"},
        VersionCase{"an empty file", ""},
        VersionCase{"no sections at all", "versionname=velmor-kit\nversion=2\nsubversion=0\n"}));

struct LanguageCase {
  const char* language;
  int code;
  const char* defaultFolder;
};

class LanguageTest : public SetupDescriptionTest,
                     public ::testing::WithParamInterface<LanguageCase> {};

// Only the exact lower-case names give codes 1, 2 and 3, any other value gives 0, and a missing
// key gives 2. Only code 1 changes the default folder.
TEST_P(LanguageTest, CodeAndDefaultFolder) {
  SetupReadResult result = Read(std::string(kVersion) + GetParam().language);
  ASSERT_EQ(result.outcome, SetupReadOutcome::kLoaded);
  EXPECT_EQ(result.description.LanguageCode, GetParam().code) << GetParam().language;
  EXPECT_EQ(result.targetFolder, GetParam().defaultFolder) << GetParam().language;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageTest,
    ::testing::Values(LanguageCase{"language=german\n", 1, "C:\\Programme\\Neu"},
                      LanguageCase{"language=english\n", 2, "C:\\Applications\\New"},
                      LanguageCase{"language=french\n", 3, "C:\\Applications\\New"},
                      LanguageCase{"language=German\n", 0, "C:\\Applications\\New"},
                      LanguageCase{"language=klingon\n", 0, "C:\\Applications\\New"},
                      LanguageCase{"", 2, "C:\\Applications\\New"}));

// With o_min=0 and o_custom=0, the Opt*_min and Opt*_custom keys are not counted and both totals
// stay 0; Opt1_locked=1 does not lock component 1 either.
TEST_F(SetupDescriptionTest, FlagsOfATypeNotOfferedAreNotRead) {
  SetupDescription d = Loaded(std::string(kVersion) +
                              "[software]\no_min=0\no_custom=0\nOpt1_locked=1\nOpt3_min=1\n"
                              "Opt3_space=500\nOpt1_custom=1\nOpt1_space=100\n");
  EXPECT_FALSE(d.Options[2].minimal);
  EXPECT_EQ(d.TotalMinimal, 0);
  EXPECT_FALSE(d.Option1Locked) << "o_custom 0 leaves component 1 unlocked";
  EXPECT_FALSE(d.Options[0].custom);
  EXPECT_EQ(d.TotalCustom, 0);
}

// Worked totals: standard is 1000 + 0x100 (256) = 1256; minimal is only Opt1's 1000; custom adds
// Opt7, whose -1 counts as set and whose $10 is hex 16, giving 1000 + 256 + 16 = 1272.
TEST_F(SetupDescriptionTest, TotalsSumTheSpacesOfEachType) {
  SetupDescription d = Loaded(std::string(kVersion) +
                              "[software]\no_standard=1\no_min=1\no_custom=1\n"
                              "Opt1_standard=1\nOpt1_min=1\nOpt1_custom=1\nOpt1_space=1000\n"
                              "Opt2_standard=1\nOpt2_custom=1\nOpt2_space=0x100\n"
                              "Opt7_custom=-1\nOpt7_space=$10\n");
  EXPECT_EQ(d.TotalStandard, 1256);
  EXPECT_EQ(d.TotalMinimal, 1000);
  EXPECT_EQ(d.TotalCustom, 1272);
}

// Mode 1 or 2 adds the size of 50 to the standard and minimal totals, even though no component is
// minimal, and reads Opt*_cs. Without a mode key, the mode is 0.
TEST_F(SetupDescriptionTest, CompressionModeAddsItsSizeAndReadsCompressedSizes) {
  const std::string software =
      "[software]\no_standard=1\nOpt1_standard=1\nOpt1_space=1000\nOpt1_cs=300\n";
  SetupDescription stored = Loaded(std::string(kVersion) + software + "[compression]\nsize=50\n");
  EXPECT_EQ(stored.TotalStandard, 1000);
  EXPECT_EQ(stored.Options[0].compressedSize, 0) << "mode 0 reads no compressed sizes";
  for (const char* mode : {"1", "2"}) {
    SetupDescription d = Loaded(std::string(kVersion) + software + "[compression]\nmode=" + mode +
                                "\nsize=50\n");
    EXPECT_EQ(d.TotalStandard, 1050) << "mode " << mode;
    EXPECT_EQ(d.TotalMinimal, 50) << "mode " << mode;
    EXPECT_EQ(d.Options[0].compressedSize, 300) << "mode " << mode;
    EXPECT_EQ(d.CompressionMode, std::stoi(mode));
  }
}

// 2147483647 + 2147483647 would wrap past 32 bits, so the total stops at the largest int32_t
// instead.
TEST_F(SetupDescriptionTest, TotalsDoNotWrapPastThirtyTwoBits) {
  SetupDescription d = Loaded(std::string(kVersion) +
                              "[software]\no_standard=1\nOpt1_standard=1\nOpt1_space=2147483647\n"
                              "Opt2_standard=1\nOpt2_space=2147483647\n");
  EXPECT_EQ(d.TotalStandard, 2147483647);
}

// With no logo key, the absent sentinel "_" is joined to the source folder like any other value,
// and Lbl_2 under [leader] supplies WizardNote.
TEST_F(SetupDescriptionTest, PicturesAreSourceFolderPlusValueAndTextSentinelsStay) {
  SetupDescription d =
      Loaded(std::string(kVersion) + "[main]\nback=pics\\back.bmp\ntext=\n[leader]\nLbl_2=Hi\n");
  EXPECT_EQ(d.BackPicture, "D:\\pics\\back.bmp");
  EXPECT_EQ(d.LogoPicture, "D:\\_");
  EXPECT_EQ(d.InfoText, "") << "an empty text is a text, not the absent \"_\"";
  EXPECT_EQ(d.WizardNote, "Hi");
}

// Whatever the file holds, the reader survives it and falls back on defaults.
TEST_F(SetupDescriptionTest, HostileFilesAreReadWithDefaults) {
  // Because 131 is odd, i * 131 mod 256 goes through every byte value, including NUL and line
  // breaks.
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131) & 0xFF);
  const std::string cases[] = {
      binary,
      std::string(kVersion) + "[language]\nl1=" + std::string(100000, 'x') + "\n",
      std::string(kVersion) + "[language]\nl1=ab" + std::string(1, '\0') + "cd\n[software]\n",
      "l1=before any section\n" + std::string(kVersion) + "[main]\n=\n[\n]]]\nno equals\n",
  };
  for (const std::string& content : cases) {
    SetupReadResult result = Read(content);
    // A file that gives a conflict instead of loading also passes; only loaded results are
    // checked.
    if (result.outcome != SetupReadOutcome::kLoaded) continue;
    EXPECT_LE(result.description.Texts[1].size(), 1023u);
    // None of these files names a standard component, so the standard total must stay 0.
    EXPECT_EQ(result.description.TotalStandard, 0);
  }
  // The 100000-character line keeps its first 1023 characters, rather than becoming shorter or
  // empty.
  EXPECT_EQ(Read(cases[1]).description.Texts[1], std::string(1023, 'x'));
}

}  // namespace
}  // namespace vk::core
