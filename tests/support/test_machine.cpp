/*
 * Sets up a test machine whose prefix, XDG folders and medium all lie in the test's temporary
 * folder.
 */
#include "tests/support/test_machine.h"

namespace vk::testing {

TestMachine::TestMachine(platform::MachineOpening opening) {
  // The medium folder is made before the machine, whose program path lies in it. The file
  // functions come last because they take the machine.
  std::filesystem::create_directories(MediumFolder());
  machine_ = std::make_unique<platform::Machine>(
      folder_ / "prefix", platform::MachineOptions{.programPath = MediumFolder() / "setup",
                                                   .xdgDataHome = folder_ / "xdg-data",
                                                   .xdgConfigHome = folder_ / "xdg-config",
                                                   .opening = opening});
  files_ = platform::MakeHostFileSystem(*machine_);
}

}  // namespace vk::testing
