#pragma once
// The program's context on a test machine: its file functions, a registry
// in its prefix, and services that record process starts and session
// requests instead of making them (Program Manager writes into the
// machine's temporary desktop folders).

#include <memory>

#include "core/program_context.h"
#include "platform/registry/registry.h"
#include "platform/shell/services.h"
#include "tests/support/test_machine.h"

namespace vk::testing {

class TestContext {
 public:
  // test must outlive the context.
  explicit TestContext(TestMachine& test);
  // The same with other file functions for the machine (a wrapper of
  // test.Files()), which must outlive the context too.
  TestContext(TestMachine& test, platform::FileSystem& files);

  const core::ProgramContext& Context() const { return context_; }

 private:
  std::unique_ptr<platform::Registry> registry_;
  std::unique_ptr<platform::Services> services_;
  core::ProgramContext context_;
};

}  // namespace vk::testing
