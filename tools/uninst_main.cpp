// uninst-vk: removes what an uninstall log records. The installer starts it
// with "LOG /silent" after an abort; the list of installed software names
// it with "LOG" alone. See uninstall/uninstaller_program.h.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/program_context.h"
#include "platform/files/file_system.h"
#include "platform/machine/machine.h"
#include "platform/registry/sqlite_registry.h"
#include "platform/shell/services.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/fltk/fltk_backend.h"
#include "uninstall/uninstaller_program.h"

// Arguments are parsed before any display or machine is touched. Help and usage errors exit with
// their own codes.
int main(int argc, char** argv) {
  namespace uninstall = vk::uninstall;
  const uninstall::UninstallCommandLine line =
      uninstall::ParseUninstallCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.help) {
    std::cout << uninstall::UninstallerUsage();
    return uninstall::kExitComplete;
  }
  if (!line.error.empty()) {
    std::cerr << "uninst-vk: " << line.error << " (see uninst-vk --help)\n";
    return uninstall::kExitUsage;
  }
  try {
    // Windows first, when there are to be any: without a display nothing
    // is touched.
    std::unique_ptr<vk::toolkit::Backend> backend;
    // Only interactive runs need a display. Without one, the program ends with the cancelled code
    // before the prefix is opened, so a headless uninstall must use /silent.
    if (!line.silent) {
      try {
        backend = vk::toolkit::fltk::MakeFltkBackend();
      } catch (const vk::toolkit::fltk::DisplayUnavailable& failure) {
        std::cerr << "uninst-vk: " << failure.what()
                  << "; nothing was removed (add /silent to uninstall without windows)\n";
        return uninstall::kExitCancelled;
      }
    }
    const std::filesystem::path prefix = vk::platform::DefaultPrefix();
    std::error_code error;
    // The error_code overload returns false on failure, so an unreadable prefix is also reported
    // as no machine.
    if (!std::filesystem::is_directory(prefix, error)) {
      std::cerr << "uninst-vk: there is no machine at " << prefix.string()
                << " (set VELMOR_KIT_PREFIX to the installation's)\n";
      return uninstall::kExitLogUnusable;
    }
    vk::platform::Machine machine(prefix);
    auto files = vk::platform::MakeHostFileSystem(machine);
    auto registry = vk::platform::OpenMachineRegistry(machine);
    auto services = vk::platform::Services::Host(machine);
    const vk::core::ProgramContext context{
        .machine = machine, .files = *files, .registry = *registry, .services = *services};
    // The silent path returns before an application is made, so backend, which stays null when
    // silent, is never dereferenced.
    if (line.silent) return uninstall::RunSilentUninstall(context, line.logArgument, std::cerr);
    vk::toolkit::TApplication application(*backend);
    application.SetFiles(files.get());
    return uninstall::RunInteractiveUninstall(application, context, line.logArgument);
  } catch (const std::exception& failure) {
    std::cerr << "uninst-vk: " << failure.what() << '\n';
    return uninstall::kExitLogUnusable;
  }
}
