// setup: the installation wizard, started by the end user from the medium.
// It takes no arguments; setup.inf lies beside the program.

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

#include "core/program_context.h"
#include "platform/files/file_system.h"
#include "platform/machine/machine.h"
#include "platform/registry/sqlite_registry.h"
#include "platform/shell/services.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/fltk/fltk_backend.h"
#include "platform/toolkit/terminal/terminal_backend.h"
#include "tools/setup/run_setup.h"

namespace {

// Windows on the display; without one, text screens on the terminal setup
// was started from; neither: the display's failure.
std::unique_ptr<vk::toolkit::Backend> MakeBackend() {
  try {
    return vk::toolkit::fltk::MakeFltkBackend();
  } catch (const vk::toolkit::fltk::DisplayUnavailable&) {
    if (!vk::toolkit::terminal::OnTerminal()) throw;
  }
  return vk::toolkit::terminal::MakeTerminalBackend();
}

}  // namespace

int main() {
  try {
    // The screen first: without one nothing is made in the prefix.
    auto backend = MakeBackend();
    std::error_code error;
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    if (error) program = "/proc/self/exe";
    // Read only until setup.inf is read: a start that ends with a message
    // makes nothing (RunSetup prepares the machine after).
    vk::platform::Machine machine(
        vk::platform::DefaultPrefix(),
        vk::platform::MachineOptions{.programPath = program,
                                     .opening = vk::platform::MachineOpening::kReadOnly});
    auto files = vk::platform::MakeHostFileSystem(machine);
    auto registry = vk::platform::OpenMachineRegistry(machine);
    auto services = vk::platform::Services::Host(machine);
    const vk::core::ProgramContext context{
        .machine = machine, .files = *files, .registry = *registry, .services = *services};
    vk::toolkit::TApplication application(*backend);
    return vk::setup::RunSetup(application, context);
  } catch (const std::exception& failure) {
    std::cerr << "setup: " << failure.what() << '\n';
    return 1;
  }
}
