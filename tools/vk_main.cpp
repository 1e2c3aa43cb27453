// vk: the distributor's and administrator's command.

#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>

#include "platform/base/exception.h"
#include "tools/vk/command_error.h"
#include "tools/vk/commands.h"
#include "tools/vk/terminal_text.h"
#include "tools/vk/usage_error.h"

int main(int argc, char** argv) {
  using vk::cli::kExitFailed;
  CLI::App app{"velmor-kit: build installation media, archives, INI files, registry and menu entries",
               "vk"};
  // Exactly one subcommand at the top level; with none, parse throws, and UsageErrorLine reports
  // it as "vk needs a subcommand: ...".
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("vk (velmor-kit) ") + VK_VERSION);
  vk::cli::AddMediaCommand(app);
  vk::cli::AddProgmanCommand(app);
  vk::cli::AddRegCommand(app);
  vk::cli::AddIniCommand(app);
  vk::cli::AddArchiveCommand(app);
  vk::cli::AddInstalledCommands(app);
  vk::cli::AddInstallCommand(app);
  // After the subcommands, which would take it over as their own.
  app.footer(vk::cli::kExitCodesHelp);
  // Every failure is one line on stderr.
  try {
    // Only parse sits in this try, so errors thrown by the commands' own work, such as
    // CommandError, must come out of parse as well.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    std::cerr << "vk: " << vk::cli::UsageErrorLine(app, error) << '\n';
    return vk::cli::kExitUsage;
  } catch (const vk::cli::CommandError& error) {
    // Only errors carrying the usage exit code get the pointer to --help.
    const std::string message = error.ExitCode() == vk::cli::kExitUsage
                                    ? vk::cli::WithHelpPointer(app, error.what())
                                    : error.what();
    std::cerr << "vk: " << message << '\n';
    return error.ExitCode();
  } catch (const vk::platform::Exception& error) {
    // The system's own messages are Windows-1252 texts.
    std::cerr << "vk: " << vk::cli::Printable(error.what()) << '\n';
    return kExitFailed;
  } catch (const std::filesystem::filesystem_error& error) {
    // Reports just the first path and the system message of the error code.
    std::cerr << "vk: " << error.path1().string() << ": " << error.code().message() << '\n';
    return kExitFailed;
  } catch (const std::bad_alloc&) {
    std::cerr << "vk: out of memory\n";
    return kExitFailed;
  } catch (const std::exception& error) {
    std::cerr << "vk: " << error.what() << '\n';
    return kExitFailed;
  }
  return vk::cli::kExitDone;
}
