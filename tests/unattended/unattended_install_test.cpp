// vk install's engine on the demo product: the same installation as the
// wizard's with the same choices, and the refusals that leave the machine
// untouched.

#include "unattended/unattended_install.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/registry/sqlite_registry.h"
#include "tests/support/installation.h"
#include "tests/support/machine_snapshot.h"
#include "tests/support/temporary_folder.h"
#include "tests/unattended/demo_medium.h"

namespace vk::unattended {
namespace {

namespace fs = std::filesystem;
using testing::PutDemo;
using toolkit::ModalResult;
using vk::testing::Installation;
using vk::testing::TestMachine;

// The run's result together with every line written to its report.
struct Outcome {
  InstallResult result;
  std::vector<std::string> lines;
};

// Runs the unattended install on the given machine, collecting the report's lines through a
// LineReport.
Outcome InstallOn(TestMachine& machine, const fs::path& medium, const Answers& answers) {
  testing::LineReport report;
  const InstallResult result = InstallUnattended(testing::RequestOn(machine, medium, answers), report);
  return {result, report.lines};
}

// What an installation made, comparable across machines: every file by its
// bytes (the machine's own folder named <root>; the log without its
// [stamps], which hold times of the moment), the registry, the menu files.
struct Made {
  std::map<std::string, std::string> files;
  std::vector<std::string> registry;
  std::map<std::string, std::string> desktop;
};

// Removes the [stamps] section up to the next section header. Example:
// "a\r\n[stamps]\r\nt=1\r\n[x]\r\n" becomes "a\r\n[x]\r\n"; when [stamps] is the last section,
// everything from it to the end is dropped.
std::string WithoutStamps(const std::string& log) {
  const std::size_t start = log.find("[stamps]");
  if (start == std::string::npos) return log;
  const std::size_t end = log.find("\r\n[", start + 1);
  return log.substr(0, start) + (end == std::string::npos ? "" : log.substr(end + 2));
}

// Replaces every occurrence of the machine's root path with <root>, so files written on two
// machines can be compared byte for byte.
std::string Anonymous(std::string text, const std::string& root) {
  for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
    text.replace(at, root.size(), "<root>");
  return text;
}

// Root paths are replaced before the stamps are stripped; folders are recorded as "(folder)" so
// that only their presence is compared.
Made WhatWasMade(TestMachine& machine) {
  const auto registry = platform::OpenMachineRegistry(machine.Machine());
  const vk::testing::MachineSnapshot snapshot = vk::testing::TakeSnapshot(machine, *registry);
  const std::string root = machine.Root().string();
  Made made;
  for (const auto& [path, entry] : snapshot.files) {
    std::string bytes = entry.folder ? "(folder)" : Anonymous(entry.bytes, root);
    if (path.ends_with("uninst.log")) bytes = WithoutStamps(bytes);
    made.files[path] = bytes;
  }
  made.registry = snapshot.registry;
  for (const auto& [path, text] : snapshot.desktop) made.desktop[path] = Anonymous(text, root);
  return made;
}

constexpr std::string_view kDemoDiskPrompt = "Please insert the disk";

// One set of choices, given both to the scripted wizard and to the unattended answers.
struct SameChoices {
  const char* name;
  vk::testing::MediumOptions medium;
  std::string target;
  ComponentSet components;
  std::string group;  // empty: the group page is skipped
};

class AsTheWizard : public ::testing::TestWithParam<SameChoices> {
 protected:
  AsTheWizard() { PutDemo(wizard); }
  // Each page is left through this button on the leader window.
  void Next() { wizard.User().Click("leader", "Btn_weiter"); }

  // The wizard's pages as a user goes through them with these choices.
  void ScriptTheWizard(const SameChoices& choices) {
    // Leaves the first page before the target folder can be typed.
    Next();
    wizard.User().Type("leader", "Edt_verz", choices.target);
    Next();
    wizard.User().Pick("leader", "cf_custom");
    Next();
    // The custom type presets both components.
    for (int k = 1; k <= 2; ++k) {
      // Clicking toggles a preset component, so only the components not chosen are clicked;
      // component k sits at index k - 1.
      if (!choices.components[k - 1]) wizard.User().Click("leader", "Opt_" + std::to_string(k));
    }
    Next();
    if (!choices.group.empty()) {
      wizard.User().Type("leader", "Edt_prggroup", choices.group);
      Next();
    }
    // Passes the last page before the one that starts the installation.
    Next();
    // The demo's disk prompt: l20, the disk's number in double quotes.
    wizard.Backend().beforeMessageBox = [this](const toolkit::MessageBoxRequest& request) {
      if (!request.text.starts_with(kDemoDiskPrompt)) return;
      wizard.InsertDisk(std::stoi(request.text.substr(kDemoDiskPrompt.size() + 1)));
    };
    // Every disk prompt is then answered OK, once the hook has inserted the named disk.
    wizard.User().AnswerAlways(ModalResult::kOk, std::string(kDemoDiskPrompt));
    wizard.User().Click("complete", "Btn_complete");
  }

  Installation wizard;
};

TEST_P(AsTheWizard, MakesTheSameTreeLogRegistryAndMenu) {
  const SameChoices& choices = GetParam();
  wizard.BuildMedium(choices.medium);
  ScriptTheWizard(choices);
  ASSERT_EQ(wizard.Run(), 0);
  ASSERT_TRUE(wizard.User().Finished());

  // A fresh machine, so the answers install into the same empty state the wizard started from.
  TestMachine unattended(platform::MachineOpening::kReadOnly);
  Answers answers;
  answers.target = choices.target;
  answers.components = choices.components;
  if (!choices.group.empty()) answers.group = choices.group;
  // The unattended run uses the very medium the wizard installed from.
  const Outcome outcome = InstallOn(unattended, wizard.BuiltMedium(), answers);
  ASSERT_EQ(outcome.result.outcome, InstallOutcome::kInstalled) << outcome.result.reason;
  EXPECT_EQ(outcome.result.product, "Sample Viewer");

  const Made byWizard = WhatWasMade(wizard.Test());
  const Made byAnswers = WhatWasMade(unattended);
  EXPECT_EQ(byAnswers.files, byWizard.files);
  EXPECT_EQ(byAnswers.registry, byWizard.registry);
  EXPECT_EQ(byAnswers.desktop, byWizard.desktop);
  // Not two empty installations.
  std::string installed = "prefix/drive_c/" + choices.target.substr(3) + "/bin/viewer.exe";
  std::replace(installed.begin(), installed.end(), '\\', '/');
  EXPECT_TRUE(byAnswers.files.contains(installed)) << installed;
  // Menu files exist exactly when a program group was given.
  EXPECT_EQ(byAnswers.desktop.empty(), choices.group.empty());
}

// The second case is LZH-compressed over 256-byte volumes in one folder per disk, so the wizard
// meets disk prompts and the answers have to find later disks.
INSTANTIATE_TEST_SUITE_P(
    Demo, AsTheWizard,
    ::testing::Values(
        SameChoices{"Stored", {}, "C:\\Programs\\Viewer", {true, false}, "Viewer Tools"},
        SameChoices{"CompressedOverSeveralDisks",
                    {.compression = compress::MethodKind::mkLZH,
                     .volumeSize = 256,
                     .layout = media::DiskLayout::kFolderPerDisk},
                    "C:\\Applications\\Viewer",
                    {true, true},
                    "Sample Viewer"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::unattended
