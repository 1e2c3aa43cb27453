// vk install --plan against the installation that follows it: the same
// lines, and nothing touched by the plan.

#include "unattended/installation_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/files/ini_file.h"
#include "platform/registry/sqlite_registry.h"
#include "tests/support/machine_snapshot.h"
#include "tests/unattended/demo_medium.h"
#include "unattended/machine_changes.h"

namespace vk::unattended {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks that planning an unattended install touches nothing and predicts exactly the change lines
// of the install that follows. Each case builds the demo medium with its options and may install
// once first. It then compares snapshots of the registry, files and XDG folders taken before and
// after PlanInstallation. Finally it captures machine state around InstallUnattended and compares
// DescribeChanges with the plan's lines. The cases are a stored medium, an LZH-compressed medium
// split into volumes with one folder per disk, and a plan over an earlier installation.
struct PlanCase {
  const char* name;
  vk::testing::MediumOptions medium;
  bool installedBefore;  // the plan of a second installation over the first
};

class PlanTest : public ::testing::TestWithParam<PlanCase> {
 protected:
  // The product files must be in place before BuildMedium runs in the test body.
  PlanTest() { testing::PutDemo(demo); }
  vk::testing::Installation demo;  // builds the medium
};

TEST_P(PlanTest, AgreesLineForLineWithTheInstallationThatFollows) {
  demo.BuildMedium(GetParam().medium);
  vk::testing::TestMachine machine(platform::MachineOpening::kReadOnly);
  Answers answers;
  answers.components = ComponentSet{true, true};
  answers.group = "Viewer Tools";
  const UnattendedRequest request = testing::RequestOn(machine, demo.BuiltMedium(), answers);
  testing::LineReport report;
  // Installing first makes the plan describe a second installation over the first.
  if (GetParam().installedBefore) {
    ASSERT_EQ(InstallUnattended(request, report).outcome, InstallOutcome::kInstalled);
  }

  // Each look at the registry opens the store as it then is, and makes
  // none.
  const auto registryNow = [&] {
    return platform::OpenMachineRegistry(machine.Machine(), platform::StoreCreation::kNever);
  };
  // The snapshot covers the registry and both XDG folders, and it is compared with SameMachine
  // once the plan has been made.
  const vk::testing::MachineSnapshot untouched =
      vk::testing::TakeSnapshot(machine, *registryNow(), {machine.Machine().XdgDataHome(),
                                                          machine.Machine().XdgConfigHome()});
  const InstallationPlan plan = PlanInstallation(request, report);
  ASSERT_EQ(plan.result.outcome, InstallOutcome::kInstalled) << plan.result.reason;
  EXPECT_TRUE(vk::testing::SameMachine(
      untouched, vk::testing::TakeSnapshot(machine, *registryNow(), {machine.Machine().XdgDataHome(),
                                                                     machine.Machine().XdgConfigHome()})));
  // On a fresh machine the plan must not even create the prefix folder.
  if (!GetParam().installedBefore) {
    EXPECT_FALSE(fs::exists(machine.Machine().Prefix()));
  }

  const MachineState before = CaptureMachine(machine.Machine(), *registryNow());
  const InstallResult installed = InstallUnattended(request, report);
  ASSERT_EQ(installed.outcome, InstallOutcome::kInstalled) << installed.reason;
  const MachineState after = CaptureMachine(machine.Machine(), *registryNow());
  // The uninstall log in the installed target and setup.inf on the medium's D: drive supply the
  // volume of each file, which DescribeChanges needs for lines such as ", from zdata_0".
  const platform::TIniFile log(machine.Files(), installed.targetFolder + "\\setup\\uninst.log");
  const platform::TIniFile setupInf(demo.Test().Files(), "D:\\setup.inf");
  const std::vector<std::string> made = DescribeChanges(
      before, after, VolumesOfFiles(setupInf, log, installed.targetFolder, installed.components));

  // Both lists come from the same request and report, so any line the real install adds or leaves
  // out shows up as a difference.
  EXPECT_EQ(plan.changes, made);
  // Not two empty lists: the first installation shows every kind of line.
  if (!GetParam().installedBefore) {
    EXPECT_THAT(made, Contains(HasSubstr("file C:\\Applications\\Viewer\\bin\\viewer.exe, ")));
    EXPECT_THAT(made, Contains(HasSubstr(", from zdata_0")));
    EXPECT_THAT(made, Contains(StartsWith("menu entry data/applications/")));
    EXPECT_THAT(made, Contains(StartsWith("file type [HKEY_CLASSES_ROOT\\.smv]")));
    EXPECT_THAT(made, Contains(StartsWith("uninstall entry ")));
  }
  // The space line must give both the needed and the free kilobytes on C:.
  EXPECT_THAT(plan.space, ::testing::MatchesRegex("space: [0-9]+ kB needed on C:, [0-9]+ kB free"));
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Demo, PlanTest,
    ::testing::Values(PlanCase{"Stored", {}, false},
                      PlanCase{"CompressedOverSeveralDisks",
                               {.compression = compress::MethodKind::mkLZH,
                                .volumeSize = 256,
                                .layout = media::DiskLayout::kFolderPerDisk},
                               false},
                      PlanCase{"OverAnEarlierInstallation", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::unattended
