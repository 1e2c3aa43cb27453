/*
 * Builds a test machine's program context from a registry opened on the machine, recording
 * services and the chosen file functions.
 */
#include "tests/support/test_context.h"

#include "platform/registry/sqlite_registry.h"

namespace vk::testing {

TestContext::TestContext(TestMachine& test) : TestContext(test, test.Files()) {}

// registry_ and services_ are declared before context_, so both exist when context_ takes
// references to them.
TestContext::TestContext(TestMachine& test, platform::FileSystem& files)
    : registry_(platform::OpenMachineRegistry(test.Machine())),
      services_(platform::Services::Recording(test.Machine())),
      context_{.machine = test.Machine(),
               .files = files,
               .registry = *registry_,
               .services = *services_} {}

}  // namespace vk::testing
