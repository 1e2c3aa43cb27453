/*
 * Turns uninst-vk's arguments into an UninstallCommandLine and runs the uninstallation in one of
 * two ways: silently, writing the report to a stream, or through the confirmation, progress and
 * report forms. Both ways start with PrepareLog, which maps the log argument to a Windows path,
 * reads the log and finds the installation it records. A failure at any of those steps ends the
 * run with kExitLogUnusable before Uninstall is called, so nothing is touched. After an
 * uninstallation the exit code depends only on whether its report is complete.
 */
#include "uninstall/uninstaller_program.h"

#include <optional>
#include <ostream>

#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/machine/machine.h"
#include "platform/toolkit/application.h"
#include "uninstall/confirm_form.h"
#include "uninstall/installation_log.h"
#include "uninstall/progress_form.h"
#include "uninstall/report_form.h"
#include "uninstall/uninstaller.h"
#include "uninstall/window_texts.h"

namespace vk::uninstall {
namespace {

// The log and the installation it records, or why they cannot be used.
struct PreparedLog {
  // Set only on success, together with area, so callers test log alone.
  std::optional<InstallationLog> log;
  std::optional<InstallationArea> area;
  std::string error;
};

PreparedLog PrepareLog(const core::ProgramContext& context, const std::string& logArgument) {
  PreparedLog prepared;
  std::string path = platform::FromUtf8(logArgument);
  // A leading '/' marks a host path. It goes to ToWindows as given, not as converted by FromUtf8,
  // and only a path inside one of the machine's drives yields a Windows path.
  if (!logArgument.empty() && logArgument.front() == '/') {
    // A host path: the log inside one of the machine's drives.
    auto windows = context.machine.ToWindows(logArgument);
    if (!windows) {
      prepared.error = logArgument + " lies on none of the machine's drives";
      return prepared;
    }
    path = *windows;
  }
  LogReadResult read = ReadInstallationLog(context.files, path);
  if (!read.log) {
    prepared.error = std::move(read.error);
    return prepared;
  }
  // InstallationAreaOf writes its reason straight into prepared.error. The prefix then tells the
  // user that the refusal came before any removal.
  prepared.area = InstallationAreaOf(*read.log, context, prepared.error);
  if (!prepared.area) {
    prepared.error = "nothing was removed: " + prepared.error;
    return prepared;
  }
  // Moved only after the area is accepted, so a refused log never reaches Uninstall.
  prepared.log = std::move(read.log);
  return prepared;
}

int ExitCodeOf(const UninstallReport& report) {
  return report.Complete() ? kExitComplete : kExitIncomplete;
}

}  // namespace

UninstallCommandLine ParseUninstallCommandLine(const std::vector<std::string>& arguments) {
  UninstallCommandLine line;
  std::vector<std::string> words = arguments;
  if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h" || words[0] == "/?")) {
    line.help = true;
    return line;
  }
  // Only the last word can be the switch. "/silent" anywhere else is rejected in the loop below,
  // so {"/silent", "x.log"} is an error.
  if (!words.empty() && platform::EqualIgnoringCase(words.back(), "/silent")) {
    line.silent = true;
    words.pop_back();
  }
  for (const std::string& word : words) {
    if (platform::EqualIgnoringCase(word, "/silent") || (!word.empty() && word.front() == '-')) {
      line.error = "unknown option " + word + " (the log comes first, then /silent)";
      return line;
    }
    line.logArgument += (line.logArgument.empty() ? "" : " ") + word;
  }
  if (line.logArgument.empty()) line.error = "no uninstall log given";
  return line;
}

std::string UninstallerUsage() {
  return "Usage: uninst-vk LOG [/silent]\n"
         "Removes the software that the uninstall log LOG records, and puts back what its\n"
         "installation replaced. LOG is the log's Windows path, e.g.\n"
         "C:\\Applications\\Viewer\\setup\\uninst.log (a host path inside the machine's drives\n"
         "works too). The machine is $VELMOR_KIT_PREFIX, else ~/.local/share/velmor-kit.\n"
         "\n"
         "Without /silent it asks first, shows its progress and a report. With /silent it\n"
         "shows no window and prints what it left or refused on stderr; this is also how a\n"
         "killed installation is rolled back by hand.\n"
         "\n"
         "Nothing outside the recorded installation folder (and the installer's own fixed\n"
         "places) is removed; files changed or added since the installation stay.\n"
         "\n"
         "Exit codes: 0 everything removed; 1 something stayed or was refused (listed);\n"
         "2 the log cannot be read or is refused, nothing changed; 3 wrong command line;\n"
         "4 cancelled, nothing changed.\n";
}

int RunSilentUninstall(const core::ProgramContext& context, const std::string& logArgument,
                       std::ostream& messages) {
  // This run has no window: both a refusal and the report go to messages, converted to UTF-8 line
  // by line.
  PreparedLog prepared = PrepareLog(context, logArgument);
  if (!prepared.log) {
    messages << "uninst-vk: " << platform::ToUtf8(prepared.error) << '\n';
    return kExitLogUnusable;
  }
  const UninstallReport report = Uninstall(context, *prepared.log, *prepared.area);
  for (const std::string& line : ReportLines(report))
    messages << "uninst-vk: " << platform::ToUtf8(line) << '\n';
  return ExitCodeOf(report);
}

int RunInteractiveUninstall(toolkit::TApplication& application,
                            const core::ProgramContext& context, const std::string& logArgument) {
  PreparedLog prepared = PrepareLog(context, logArgument);
  if (!prepared.log) {
    // Without a usable log there are no product texts, so the title and the box's caption fall
    // back to a fixed word.
    application.SetTitle("Uninstall");
    application.MessageBox(prepared.error, "Uninstall", toolkit::MessageButtons::kOk,
                           toolkit::MessageIcon::kError);
    return kExitLogUnusable;
  }
  const UninstallTexts texts = WindowTexts(*prepared.log);
  application.SetTitle(texts.title);
  Tconfirm* confirm = nullptr;
  Tprogress* progress = nullptr;
  Treport* report = nullptr;
  // All three forms exist before the question is asked; a cancelled run leaves them created and
  // unused.
  application.CreateForm(confirm, texts);
  application.CreateForm(progress, texts);
  application.CreateForm(report, texts);
  // Cancel returns before Uninstall, so nothing has changed.
  if (confirm->ShowModal() != toolkit::ModalResult::kOk) return kExitCancelled;

  progress->Show();
  // Each progress report of the engine moves the progress form, which stays shown until the engine
  // returns.
  const UninstallReport outcome = Uninstall(context, *prepared.log, *prepared.area,
                                            [&](int percent) { progress->ShowProgress(percent); });
  progress->Hide();
  report->ShowReport(outcome);
  report->ShowModal();
  return ExitCodeOf(outcome);
}

}  // namespace vk::uninstall
