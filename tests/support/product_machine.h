#pragma once
// A test machine with the demo product installed by hand (hand_installation.h)
// and what the uninstaller's tests do with it: uninstall silently, take
// snapshots, write and read files of the machine.

#include <string>
#include <vector>

#include "tests/support/machine_snapshot.h"
#include "tests/support/test_context.h"
#include "tests/support/test_machine.h"
#include "tests/support/hand_installation.h"

namespace vk::testing {

inline constexpr const char* kTarget = "C:\\Applications\\Viewer";
inline constexpr const char* kLog = "C:\\Applications\\Viewer\\setup\\uninst.log";

struct SilentRun {
  int exitCode = -1;
  std::vector<std::string> messages;  // the report's lines
};

class ProductMachine {
 public:
  const core::ProgramContext& Context() { return test_.Context(); }
  platform::FileSystem& Files() { return machine_.Files(); }
  platform::Registry& Registry() { return test_.Context().registry; }

  // The demo product as the run installs it: two folders, three files, the
  // file type .smv, the group "Sample Viewer", a [sysreg] value and the
  // entry in the list of installed software.
  void InstallProduct(HandInstallation& hand);
  void InstallProduct() {
    HandInstallation hand(Context(), kTarget);
    InstallProduct(hand);
  }

  SilentRun UninstallSilently(const std::string& log = kLog);
  MachineSnapshot Snapshot() { return TakeSnapshot(machine_, Registry()); }

  void WriteMachineFile(const std::string& path, const std::string& bytes);
  std::string ReadMachineFile(const std::string& path);
  void SetString(platform::HKEY root, const std::string& key, const std::string& name,
                 const std::string& text);
  // The default value's text, or "(none)".
  std::string StringValue(platform::HKEY root, const std::string& key, const std::string& name = "");

  TestMachine machine_;
  TestContext test_{machine_};
};

// Lines that contain text.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& text);

}  // namespace vk::testing
