// vk install: an installation without the wizard's windows, for
// administrators and scripts.
//   vk install MEDIUM [--target PATH] [--type T] [--components LIST]
//                     [--group NAME] [--answers FILE] [--log FILE] [--prefix DIR]
//                   [--plan]
// The setup program's own windows run headless with the answers as the
// user, so the result is what the wizard makes of the same choices. It
// refuses, touching nothing, when a question of the run would find no
// answer. --plan makes the installation on a scratch copy of the machine
// and prints what it made.

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/code_page.h"
#include "tools/vk/command_error.h"
#include "tools/vk/commands.h"
#include "tools/vk/prefix_option.h"
#include "tools/vk/terminal_text.h"
#include "unattended/answers.h"
#include "unattended/installation_plan.h"
#include "unattended/unattended_install.h"

namespace vk::cli {
namespace {

struct InstallOptions {
  std::string medium;
  std::string prefix;
  std::optional<std::string> target;
  std::optional<std::string> type;
  std::optional<std::string> components;
  std::optional<std::string> group;
  std::string answers;
  std::string log;
  bool plan = false;
};

// The log file for support gets every line; the terminal the overall
// gauge, redrawn in place, when stderr is one.
class CommandReport : public unattended::InstallReport {
 public:
  explicit CommandReport(const std::string& log) : terminal_(::isatty(STDERR_FILENO) == 1) {
    if (log.empty()) return;
    log_.open(log, std::ios::out | std::ios::trunc);
    if (!log_) throw CommandError("cannot write the log " + log);
  }
  ~CommandReport() override { EndGauge(); }

  void Line(const std::string& line) override {
    if (log_.is_open()) log_ << line << '\n' << std::flush;
  }
  void Overall(int percent) override {
    if (log_.is_open() && percent != percent_) log_ << "overall " << percent << "%\n";
    if (terminal_ && percent != percent_) std::cerr << "\rinstalling: " << percent << "% " << std::flush;
    percent_ = percent;
  }
  void EndGauge() {
    if (terminal_ && percent_ >= 0) std::cerr << '\n';
    percent_ = -1;
  }

 private:
  bool terminal_;
  std::ofstream log_;
  int percent_ = -1;
};

unattended::Answers CollectAnswers(const InstallOptions& options) {
  unattended::Answers answers;
  if (!options.answers.empty()) answers = unattended::ReadAnswersFile(options.answers);
  unattended::Answers given;
  // The command line is UTF-8; the installation's texts are Windows-1252.
  if (options.target) given.target = platform::FromUtf8(*options.target);
  if (options.group) given.group = platform::FromUtf8(*options.group);
  try {
    if (options.type) given.type = unattended::ParseInstallType(*options.type);
    if (options.components) given.components = unattended::ParseComponentList(*options.components);
  } catch (const unattended::AnswersError& error) {
    throw CommandError(std::string("install: ") + error.what(), kExitUsage);
  }
  answers.Override(given);
  return answers;
}

void Install(const InstallOptions& options) {
  unattended::UnattendedRequest request{.medium = options.medium,
                                        .prefix = ResolvePrefix(options.prefix)};
  try {
    request.answers = CollectAnswers(options);
  } catch (const unattended::AnswersError& error) {
    throw CommandError(error.what(), static_cast<int>(unattended::InstallOutcome::kRefused));
  }
  CommandReport report(options.log);
  unattended::InstallationPlan plan;
  if (options.plan) plan = unattended::PlanInstallation(request, report);
  const unattended::InstallResult result =
      options.plan ? plan.result : unattended::InstallUnattended(request, report);
  report.EndGauge();
  const int code = static_cast<int>(result.outcome);
  if (result.outcome != unattended::InstallOutcome::kInstalled) {
    report.Line("vk install: " + result.reason);
    std::string line = result.reason;
    if (result.outcome == unattended::InstallOutcome::kRefused) line = "refused: " + line + "; nothing was changed";
    if (result.outcome == unattended::InstallOutcome::kAborted) line = "aborted: " + line + "; the installation was rolled back";
    throw CommandError(line, code);
  }
  if (options.plan) {
    for (const std::string& line : plan.changes) std::cout << Printable(line) << '\n';
    std::cout << plan.space << '\n';
    return;
  }
  std::cout << "installed " << Printable(result.product) << " into "
            << Printable(result.targetFolder) << '\n';
}

}  // namespace

void AddInstallCommand(CLI::App& app) {
  static InstallOptions options;
  CLI::App* install = app.add_subcommand(
      "install", "Install from a medium without windows: setup's wizard answered from options "
                 "and an answers file");
  install->add_option("MEDIUM", options.medium,
                      "Folder of the medium (holding setup.inf, or disk1/, disk2/, ...)")
      ->required();
  AddPrefixOption(*install, options.prefix);
  install->add_option("--target", options.target, "Target folder, a Windows path (C:\\...)");
  install->add_option("--type", options.type, "Installation type: standard, minimal, custom, medium");
  install->add_option("--components", options.components,
                      "Components to install, numbers 1 to 7 (1,3,4); implies --type custom");
  install->add_option("--group", options.group, "Program group of the menu entries");
  install->add_option("--answers", options.answers, "Answers file (below)");
  install->add_option("--log", options.log, "Write every step and every message shown to FILE");
  install->add_flag("--plan", options.plan,
                    "Print what the installation would make (folders, files with their sizes "
                    "and volumes, menu entries, file types, registry keys, the uninstall entry) "
                    "and the space it needs, and change nothing");
  install->footer(std::string(unattended::kAnswersFileHelp) +
                  "\n\nExit codes: 0 installed; 1 failed; 3 refused, nothing was changed (a bad "
                  "answers file or medium, or a question of the run without an answer); 4 "
                  "aborted (an answer cancelled it) and rolled back; 64 a usage error.");
  install->callback([] { Install(options); });
}

}  // namespace vk::cli
