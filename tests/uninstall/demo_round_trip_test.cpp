// The demo product installed by the real run and uninstalled again, stored
// and compressed, normal and run from the medium: the machine is as it was
// before, with the program, the file type and the registry value that the
// installation replaced put back.

#include <gtest/gtest.h>

#include "core/installed_software.h"
#include "platform/registry/registry.h"
#include "tests/uninstall/demo_installation.h"

namespace vk::testing {
namespace {

struct RoundTripCase {
  const char* name;
  MediumOptions medium;
  bool fromMedium;
};

void PrintTo(const RoundTripCase& trip, std::ostream* out) { *out << trip.name; }

class DemoRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

std::string DefaultValue(platform::Registry& registry, platform::HKEY root, const std::string& key,
                         const std::string& name = "") {
  platform::HKEY handle{};
  if (registry.RegOpenKeyA(root, key, &handle) != platform::ERROR_SUCCESS) return "(none)";
  platform::RegistryValue value;
  const bool found = registry.RegQueryValueExA(handle, name, &value) == platform::ERROR_SUCCESS;
  registry.RegCloseKey(handle);
  return found ? core::StringValueText(value.data) : "(none)";
}

TEST_P(DemoRoundTrip, LeavesTheMachineAsItWasBefore) {
  const RoundTripCase& trip = GetParam();
  Installation installation;
  PutDemoProduct(installation);
  installation.BuildMedium(trip.medium);
  FurnishWhatTheDemoReplaces(installation);
  const MachineSnapshot before = SnapshotOf(installation);
  installation.HandOver({.runFromMedium = trip.fromMedium});
  installation.User().Click("complete", "Btn_complete");
  ASSERT_EQ(installation.Run(), 0);
  platform::Registry& registry = installation.Context().registry;
  ASSERT_EQ(DefaultValue(registry, platform::HKEY_CURRENT_USER, "Software\\Sample\\Viewer", "Path"),
            "C:\\Applications\\Viewer");
  // Run from the medium, the demo (which has no [extensions_run]) copies no
  // program and registers no file type.
  if (!trip.fromMedium) {
    ASSERT_EQ(DefaultValue(registry, platform::HKEY_CLASSES_ROOT, ".smv"), "smvautofile");
    ASSERT_NE(installation.ReadFile("C:\\Applications\\Viewer\\bin\\viewer.exe"), "an older viewer\r\n");
  }

  const Rollback rollback = RollBack(installation);

  EXPECT_EQ(rollback.exitCode, 0) << rollback.report;
  EXPECT_TRUE(SameMachine(before, SnapshotOf(installation)));
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoRoundTrip,
    ::testing::Values(
        RoundTripCase{"Stored", {}, false},
        RoundTripCase{"Compressed", {.compression = compress::MethodKind::mkLZH}, false},
        RoundTripCase{"StoredFromTheMedium", {}, true},
        RoundTripCase{"CompressedFromTheMedium", {.compression = compress::MethodKind::mkLZH}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::testing
