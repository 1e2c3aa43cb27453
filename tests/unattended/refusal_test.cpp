// vk install refuses before it touches anything when the medium is none,
// an answer cannot be used, or a question of the run would find no
// answer: one line naming it, and the machine and the medium as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/setup_description.h"
#include "platform/registry/sqlite_registry.h"
#include "tests/support/installation.h"
#include "tests/support/machine_snapshot.h"
#include "tests/support/temporary_folder.h"
#include "unattended/preflight.h"
#include "unattended/unattended_install.h"

namespace vk::unattended {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vk::testing::Installation;
using vk::testing::TestMachine;

// A small product of two components, the second of them on later disks
// when the medium is split.
constexpr const char* kSections =
    "[software]\r\nname=Sample Viewer\r\nprggrp=Sample Viewer\r\no_standard=1\r\no_custom=1\r\n"
    "Opt1_name=Program\r\nOpt1_standard=1\r\nOpt1_custom=1\r\nOpt1_prgitem=1\r\n"
    "Opt2_name=Examples\r\nOpt2_custom=1\r\n"
    "[directories]\r\nd0=C:\\Applications\\Viewer\r\n"
    "[Option_1]\r\nf1=viewer.exe\r\n"
    "[Option_2]\r\nf1=sample.smv\r\n";

// Discards every progress line and overall value, so a case is judged only by the returned result
// and by the machine afterwards.
class NullReport : public InstallReport {
 public:
  void Line(const std::string&) override {}
  void Overall(int) override {}
};

// One refusal: why names the test instance, splitOverDisks picks the split medium, arrange alters
// the built medium, answers or medium folder, and message must appear in the refusal reason.
struct RefusalCase {
  const char* why;
  bool splitOverDisks = false;
  // Runs after the medium is built and before the snapshot is taken, so whatever it changes on the
  // medium counts as the state that must be left unchanged.
  std::function<void(Installation&, Answers&, fs::path& medium)> arrange;
  const char* message;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {
 protected:
  // Every case starts from the same two 300-byte product files and template; building is left to
  // the test because only the case knows whether the medium is split.
  Refusal() {
    medium.PutProductFile("viewer.exe", std::string(300, 'v'));
    medium.PutProductFile("sample.smv", std::string(300, 's'));
    medium.WriteTemplate(kSections);
  }
  Installation medium;  // the medium's builder; its machine is not used
};

TEST_P(Refusal, NamesTheAnswerAndLeavesTheMachineAlone) {
  const RefusalCase& refusal = GetParam();
  // A 256-byte volume cannot hold a 300-byte file, so the split medium has at least a second disk
  // folder, which the two disk cases rely on for disk1 and zdata_02.dsk.
  if (refusal.splitOverDisks) {
    medium.BuildMedium({.volumeSize = 256, .layout = media::DiskLayout::kFolderPerDisk});
  } else {
    medium.BuildMedium();
  }
  Answers answers;
  // A copy that arrange may redirect, for example to medium/bin or medium/disk1; the request and
  // both snapshots use the redirected folder.
  fs::path folder = medium.BuiltMedium();
  refusal.arrange(medium, answers, folder);

  TestMachine machine(platform::MachineOpening::kReadOnly);
  // The prefix exists as on a machine used before, yet drive C must still be missing at the end,
  // which shows the refusal created nothing under it.
  fs::create_directories(machine.Machine().Prefix());  // a machine used before
  const auto registry = platform::OpenMachineRegistry(machine.Machine());
  // The medium folder is part of the snapshot, so a refusal must leave the medium untouched as
  // well as the machine.
  const auto before = vk::testing::TakeSnapshot(machine, *registry, {folder});

  UnattendedRequest request{.medium = folder,
                            .prefix = machine.Machine().Prefix(),
                            .answers = answers,
                            .xdgDataHome = machine.Machine().XdgDataHome(),
                            .xdgConfigHome = machine.Machine().XdgConfigHome(),
                            .makeServices = [](const platform::Machine& m) {
                              return platform::Services::Recording(m);
                            }};
  NullReport report;
  // Installation is attempted with the case's answers; the checks below require a refusal, the
  // case's text, a reason with no line break, and an unchanged machine and medium.
  const InstallResult result = InstallUnattended(request, report);
  EXPECT_EQ(result.outcome, InstallOutcome::kRefused);
  EXPECT_THAT(result.reason, HasSubstr(refusal.message));
  EXPECT_EQ(result.reason.find('\n'), std::string::npos);
  EXPECT_TRUE(vk::testing::SameMachine(before, vk::testing::TakeSnapshot(machine, *registry, {folder})));
  EXPECT_FALSE(fs::exists(machine.DriveC()));
}

// Each instance is named by its why text through the name generator at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"NotAMedium",
                    false,
                    [](Installation&, Answers&, fs::path& medium) { medium = medium / "bin"; },
                    "is not an installation medium: it holds no setup.inf"},
        RefusalCase{"SetupInfOfAnotherVersion", false,
                    [](Installation& m, Answers&, fs::path&) {
                      // Changes the version key of the velmor-kit section in the description,
                      // which has to produce the version refusal.
                      m.EditMediumDescription("velmor-kit", "version", "3");
                    },
                    "its setup.inf is not of this installer's version"},
        RefusalCase{"ForbiddenCharacterInTarget", false,
                    [](Installation&, Answers& a, fs::path&) { a.target = "C:\\Bad|Name"; },
                    "target folder \"C:\\Bad|Name\" holds one of ? * |"},
        RefusalCase{"TargetWithoutDrive", false,
                    [](Installation&, Answers& a, fs::path&) { a.target = "Programs\\Viewer"; },
                    "does not start with a drive"},
        RefusalCase{"TargetOnADriveTheMachineLacks", false,
                    [](Installation&, Answers& a, fs::path&) { a.target = "Q:\\Viewer"; },
                    "target drive Q: is not on this machine"},
        RefusalCase{"ComponentNotOnTheMedium", false,
                    [](Installation&, Answers& a, fs::path&) {
                      // The fifth entry asks for a component although the template defines only
                      // Opt1 and Opt2.
                      a.components = ComponentSet{true, false, false, false, true};
                    },
                    "component 5 is not on this medium"},
        RefusalCase{"ComponentsWithTheStandardType", false,
                    [](Installation&, Answers& a, fs::path&) {
                      // The standard type together with an explicit component set is contradictory
                      // and has to be refused before anything is copied.
                      a.type = InstallTypeAnswer::kStandard;
                      a.components = ComponentSet{true};
                    },
                    "components are chosen only with the custom type"},
        RefusalCase{"TypeNotOffered", false,
                    [](Installation&, Answers& a, fs::path&) { a.type = InstallTypeAnswer::kMinimal; },
                    "offers no minimal installation"},
        RefusalCase{"ForbiddenCharacterInGroup", false,
                    [](Installation&, Answers& a, fs::path&) { a.group = "Viewer/Tools"; },
                    "program group \"Viewer/Tools\" holds one of"},
        RefusalCase{"RestartQuestionUnanswered", false,
                    [](Installation& m, Answers&, fs::path&) {
                      // Setting reboot=1 adds a restart question to the run, and the default
                      // Answers carry no restart answer.
                      m.EditMediumDescription("software", "reboot", "1");
                    },
                    "answer restart=yes or restart=no"},
        RefusalCase{"VolumeOfALaterDiskNotFound", true,
                    [](Installation&, Answers& a, fs::path& medium) {
                      // Pointing the run at disk1 while asking for both components means the
                      // second component's volume has to come from another disk that cannot be
                      // found.
                      medium = medium / "disk1";
                      a.components = ComponentSet{true, true};
                    },
                    "disk 2: its volume zdata_02.dsk is not on the medium; name the folder"},
        RefusalCase{"AnsweredDiskWithoutItsVolume", true,
                    [](Installation&, Answers& a, fs::path& medium) {
                      // Disk 2 is answered with the disk1 folder, which lacks volume zdata_02.dsk,
                      // so the answered folder itself is named in the refusal.
                      a.disks[2] = medium / "disk1";
                      medium = medium / "disk1";
                    },
                    "its volume zdata_02.dsk is not in"}),
    [](const auto& info) { return std::string(info.param.why); });

// The free space comes from the host's file system, which no test can
// shrink; the check itself is given a drive of the test's size.
TEST(SpaceRefusal, TooLittleSpaceWithoutAnAnswerIsRefusedAndWithOneGoesAhead) {
  // A standalone medium whose viewer.exe is 3000 bytes, larger than the 1000 bytes of free space
  // reported below.
  Installation medium;
  medium.PutProductFile("viewer.exe", std::string(3000, 'v'));
  medium.PutProductFile("sample.smv", std::string(300, 's'));
  medium.WriteTemplate(kSections);
  medium.BuildMedium();
  const core::SetupReadResult setup = core::ReadSetupDescription(medium.Test().Files(), "D:\\");
  // The preflight input needs a loaded description, so the test stops at once if reading fails.
  ASSERT_EQ(setup.outcome, core::SetupReadOutcome::kLoaded);
  // Reports no folder for any disk number; the unsplit medium never needs one.
  const DiskFolders noDisks = [](int) { return std::optional<fs::path>(); };
  Answers answers;
  PreflightInput input{.setup = setup,
                       .answers = answers,
                       .freeSpace = [](int) { return std::int64_t{1000}; },
                       .firstDisk = medium.BuiltMedium(),
                       .diskFolders = noDisks};
  // value_or turns the absence of a refusal into an empty string, so that case fails the substring
  // match.
  EXPECT_THAT(FindRefusal(input).value_or(""),
              HasSubstr("too little space on C: (3 kB needed, 1 kB free): answer space=ok or space=cancel"));
  // Any space answer settles the question; even cancel lets preflight find no refusal.
  answers.space = SpaceAnswer::kCancel;
  EXPECT_EQ(FindRefusal(input), std::nullopt);
}

}  // namespace
}  // namespace vk::unattended
