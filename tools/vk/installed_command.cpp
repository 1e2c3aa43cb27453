// vk installed and vk uninstall: the machine's list of installed software,
// for administrators.
//   vk installed                    each product, its uninstall command, and
//                                   whether the log it names is still there
//   vk uninstall NAME [--silent]    runs that product's uninstall command
//                                   and exits with its exit code
// vk installed only reads: on a machine that does not exist it creates
// nothing.

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/installed_software.h"
#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_error.h"
#include "platform/files/file_system.h"
#include "platform/machine/machine.h"
#include "platform/process/process.h"
#include "platform/process/spawn.h"
#include "platform/registry/sqlite_registry.h"
#include "tools/vk/command_error.h"
#include "tools/vk/commands.h"
#include "tools/vk/prefix_option.h"
#include "tools/vk/terminal_text.h"

namespace vk::cli {
namespace {

namespace fs = std::filesystem;

// A single object serves both vk installed and vk uninstall; only uninstall reads name and silent.
struct InstalledOptions {
  std::string prefix;
  std::string name;
  bool silent = false;
};

// A product without a display name is shown by its registry key name.
std::string DisplayNameOf(const core::InstalledProduct& product) {
  return product.displayName.empty() ? product.keyName : product.displayName;
}

// The machine's registry, or none when the machine or its registry does not
// exist; opening neither creates them.
struct OpenedMachine {
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<platform::Registry> registry;
};

// Gives none unless the prefix has both a drive_c folder and a registry.db file; an error from
// either check counts as absent. The machine is opened read-only and the registry with
// StoreCreation::kNever, so listing never creates either one.
std::optional<OpenedMachine> OpenExisting(const std::string& prefixOption) {
  const fs::path prefix = ResolvePrefix(prefixOption);
  std::error_code error;
  if (!fs::is_directory(prefix / "drive_c", error) || !fs::is_regular_file(prefix / "registry.db", error))
    return std::nullopt;
  OpenedMachine opened;
  opened.machine = std::make_unique<platform::Machine>(
      prefix, platform::MachineOptions{.opening = platform::MachineOpening::kReadOnly});
  opened.registry = platform::OpenMachineRegistry(*opened.machine, platform::StoreCreation::kNever);
  return opened;
}

void ListInstalled(const InstalledOptions& options) {
  auto opened = OpenExisting(options.prefix);
  // A missing machine gives an empty list, so vk installed prints no installed software instead of
  // failing.
  const auto products =
      opened ? core::ListInstalledSoftware(*opened->registry) : std::vector<core::InstalledProduct>{};
  if (products.empty()) {
    std::cout << "no installed software\n";
    return;
  }
  // This line is reached only when products is non-empty, and that happens only when opened holds
  // a machine.
  auto files = platform::MakeHostFileSystem(*opened->machine);
  for (const core::InstalledProduct& product : products) {
    // The arguments of the uninstall command are taken as the log's path and looked up on the
    // machine's files. An empty string means the command names no log.
    const std::string log = core::SplitUninstallCommand(product.uninstallString).arguments;
    const char* state = log.empty()                ? "names no log"
                        : files->FileExists(log) ? "log present"
                                                   : "log missing";
    std::cout << Printable(DisplayNameOf(product)) << "  (" << state << ")\n"
              << "    " << Printable(product.uninstallString) << "\n";
  }
}

int RunUninstall(const InstalledOptions& options) {
  auto opened = OpenExisting(options.prefix);
  if (!opened) throw CommandError("there is no machine at " + ResolvePrefix(options.prefix).string());
  // The name is converted to Windows-1252 and compared without regard to case against the display
  // name, then the key name. The first product in list order that matches wins.
  const std::string wanted = platform::FromUtf8(options.name);
  std::optional<core::InstalledProduct> found;
  for (const core::InstalledProduct& product : core::ListInstalledSoftware(*opened->registry)) {
    if (platform::EqualIgnoringCase(product.displayName, wanted) ||
        platform::EqualIgnoringCase(product.keyName, wanted)) {
      found = product;
      break;
    }
  }
  if (!found) throw CommandError("no installed software is named " + options.name + " (see vk installed)");
  if (found->uninstallString.empty()) throw CommandError(options.name + " has no uninstall command");
  // --silent appends /silent to the stored command, so uninst-vk LOG becomes uninst-vk LOG
  // /silent.
  const std::string command = found->uninstallString + (options.silent ? " /silent" : "");
  // The Windows command line is translated into a host program and its arguments. A nonzero
  // failure is a Windows error code, shown as text in the message.
  const platform::TranslatedCommand translated =
      platform::TranslateCommandLine(*opened->machine, command, platform::ProgramLauncherOptions{});
  if (translated.failure != 0) {
    throw CommandError("the uninstall command " + Printable(command) + " cannot be started: " +
                       platform::WindowsErrorText(static_cast<std::int32_t>(translated.failure)));
  }
  // The uninstaller finds the machine through the variable every program
  // of velmor-kit reads.
  ::setenv("VELMOR_KIT_PREFIX", fs::absolute(opened->machine->Prefix()).c_str(), 1);
  // The host program comes first in argv, followed by the translated arguments.
  std::vector<std::string> argv = {translated.request.program.string()};
  argv.insert(argv.end(), translated.request.arguments.begin(), translated.request.arguments.end());
  pid_t child = 0;
  if (const int error = platform::SpawnProcess(argv, platform::ChildSession::kOurs, child); error != 0) {
    throw CommandError("cannot run " + argv.front() + ": " + std::strerror(error));
  }
  int status = 0;
  // waitpid is called again whenever a signal interrupts it, until the child's status is
  // collected.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A normal exit returns the uninstaller's own code. If a signal ended the child, the command
  // fails with the signal's number.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  throw CommandError("the uninstaller was ended by signal " + std::to_string(WTERMSIG(status)));
}

}  // namespace

void AddInstalledCommands(CLI::App& app) {
  // The shared_ptr keeps the options alive for as long as both callbacks hold it, after this
  // function returns.
  auto options = std::make_shared<InstalledOptions>();
  CLI::App* installed = app.add_subcommand(
      "installed", "List the machine's installed software: name, uninstall command, whether its log is there");
  AddPrefixOption(*installed, options->prefix);
  installed->callback([options] { ListInstalled(*options); });

  CLI::App* uninstall = app.add_subcommand(
      "uninstall", "Run the uninstall command of an installed product (see vk installed)");
  AddPrefixOption(*uninstall, options->prefix);
  uninstall->add_option("NAME", options->name, "The product's name, as vk installed lists it")->required();
  uninstall->add_flag("--silent", options->silent, "Uninstall without windows (uninst-vk LOG /silent)");
  uninstall->footer(
      "Exit codes are uninst-vk's: 0 everything removed, 1 something stayed or was refused, 2 the log "
      "cannot be used (nothing changed), 4 cancelled or no display (nothing changed).");
  uninstall->callback([options] {
    // A nonzero code becomes vk's own exit code; for example, 2 when the log cannot be used. The
    // line on stderr says which code the uninstaller ended with.
    const int code = RunUninstall(*options);
    if (code != 0) throw CommandError("the uninstaller ended with exit code " + std::to_string(code), code);
  });
}

}  // namespace vk::cli
