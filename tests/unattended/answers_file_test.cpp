// The answers file and the option texts: what is read, and one line naming
// the place for each thing that cannot be used.

#include "unattended/answers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"

namespace vk::unattended {
namespace {

using ::testing::HasSubstr;

class AnswersFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& text) {
    const std::filesystem::path file = folder / "answers.ini";
    vk::testing::WriteFile(file, text);
    return file;
  }
  vk::testing::TemporaryFolder folder;
};

TEST_F(AnswersFileTest, ReadsEveryAnswer) {
  // Section names match whatever their case ("Choices", "questions"), and spaces around component
  // numbers are dropped; components 1 and 3 give the set {true, false, true}.
  const Answers answers = ReadAnswersFile(
      Write("[Choices]\ntarget=C:\\Programs\\Viewer\ntype=custom\ncomponents= 1 , 3\n"
            "group=Viewer Tools\n[questions]\nspace=Cancel\nrestart=no\n[disks]\n2=/media/two\n"));
  EXPECT_EQ(answers.target, "C:\\Programs\\Viewer");
  EXPECT_EQ(answers.type, InstallTypeAnswer::kCustom);
  EXPECT_EQ(answers.components, (ComponentSet{true, false, true}));
  EXPECT_EQ(answers.group, "Viewer Tools");
  EXPECT_EQ(answers.space, SpaceAnswer::kCancel);
  EXPECT_EQ(answers.restart, false);
  EXPECT_EQ(answers.disks.at(2), "/media/two");
}

TEST_F(AnswersFileTest, TheCommandLineOverridesTheFileKeyByKey) {
  Answers answers = ReadAnswersFile(Write("[choices]\ntarget=C:\\A\ngroup=G\n[disks]\n2=/a\n"));
  Answers given;
  given.target = "C:\\B";
  given.disks[3] = "/b";
  // given sets only target and disk 3, so group stays "G" from the file, and disk 2 from the file
  // joins disk 3 to make two disks.
  answers.Override(given);
  EXPECT_EQ(answers.target, "C:\\B");
  EXPECT_EQ(answers.group, "G");
  EXPECT_EQ(answers.disks.size(), 2u);
}

struct BadFile {
  const char* why;
  const char* text;
  const char* message;
};

class BadAnswersFile : public AnswersFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadAnswersFile, IsRefusedInOneLineNamingThePlace) {
  try {
    ReadAnswersFile(Write(GetParam().text));
    // The test fails if the file is accepted, and a thrown error must carry the expected text with
    // no line break.
    FAIL() << "accepted";
  } catch (const AnswersError& error) {
    const std::string message = error.what();
    EXPECT_THAT(message, HasSubstr(GetParam().message));
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

// 0 and 8 are both refused as component numbers, and so is an empty item between two commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAnswersFile,
    ::testing::Values(
        BadFile{"unknown key", "[choices]\ntargte=C:\\A\n", "[choices] targte: unknown key"},
        BadFile{"unknown section", "[choice]\ntarget=C:\\A\n", "unknown section [choice]"},
        BadFile{"missing value", "[choices]\ngroup=\n", "[choices] group: no value given"},
        BadFile{"component above 7", "[choices]\ncomponents=1,8\n", "\"8\" is not a component number"},
        BadFile{"component 0", "[choices]\ncomponents=0\n", "\"0\" is not a component number"},
        BadFile{"not a number", "[choices]\ncomponents=1;2\n", "is not a component number"},
        BadFile{"empty item", "[choices]\ncomponents=1,,2\n", "\"\" is not a component number"},
        BadFile{"unknown type", "[choices]\ntype=full\n", "type \"full\" is none of"},
        BadFile{"space answer", "[questions]\nspace=yes\n", "neither ok nor cancel"},
        BadFile{"restart answer", "[questions]\nrestart=later\n", "neither yes nor no"},
        BadFile{"disk by name", "[disks]\nsecond=/a\n", "a disk is named by its number"},
        BadFile{"disk without folder", "[disks]\n2=\n", "[disks] 2: no folder given"}),
    [](const auto& info) {
      // gtest allows only letters, digits and underscores in parameter names, so "unknown key"
      // becomes "unknown_key".
      std::string name = info.param.why;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST_F(AnswersFileTest, AMissingFileIsNamed) {
  EXPECT_THROW(
      {
        try {
          ReadAnswersFile(folder / "none.ini");
        } catch (const AnswersError& error) {
          EXPECT_THAT(error.what(), HasSubstr("none.ini: no such file"));
          throw;
        }
      },
      AnswersError);
}

}  // namespace
}  // namespace vk::unattended
