#include "tests/support/test_context.h"

#include "platform/registry/sqlite_registry.h"

namespace vk::testing {

TestContext::TestContext(TestMachine& test)
    : registry_(platform::OpenMachineRegistry(test.Machine())),
      services_(platform::Services::Recording(test.Machine())),
      context_{.machine = test.Machine(),
               .files = test.Files(),
               .registry = *registry_,
               .services = *services_} {}

}  // namespace vk::testing
