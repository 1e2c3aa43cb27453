/*
 * Composes Program Manager command lines for the product's group and sends them over the dialog's
 * conversation. BuildProgramGroup picks the normal builder or the run-from-medium builder. Each
 * builder first records and logs the group through BeginGroup. It then walks the numbered items
 * and appends one formatted line per item to the dialog's command-line list. Only after the whole
 * walk does SendLines pass all the lines in a single link. The CreateGroup text rides in front of
 * the first item that is added.
 */
#include "install/program_group.h"

#include "core/file_entry.h"
#include "core/numbered_key.h"
#include "install/gauge_values.h"
#include "install/undo_recorder.h"
#include "install/uninstall_log.h"
#include "platform/base/windows_path.h"
#include "platform/files/ini_file.h"
#include "platform/machine/machine.h"
#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/dde_client_conv.h"

namespace vk::install {
namespace {

// The %s in this text is replaced with the group name by FormatCommandLine.
constexpr std::string_view kCreateGroupCommand = "[CreateGroup(%s)]";

// The title of an item that has no p<n> key.
std::string UnnamedTitle(std::int32_t n) { return "[unbenannt_" + std::to_string(n) + "]"; }

// Any key of the family names an item: without a key the item still gets
// its defaults.
std::int32_t ItemNumber(std::string_view key, std::initializer_list<std::string_view> letters) {
  // The first letter that yields a nonzero number decides the result; 0 when no letter does.
  for (std::string_view letter : letters) {
    if (const std::int32_t n = core::NumberAfter(key, letter)) return n;
  }
  return 0;
}

std::string AddItemCommand(std::string_view path, std::string_view title) {
  // Path and title are escaped so that a % in either survives FormatCommandLine. For example, a
  // title of 50%off is 50%%off in the command and 50%off again in the line.
  return "[AddItem(" + EscapePercent(path) + "," + EscapePercent(title) + ")]";
}

// Records the group as it is, logs its name, and starts the command text.
std::string BeginGroup(RunContext& run, const std::string& name) {
  // The group is recorded for undo before the log names it, the same record-then-log order used
  // for folders and files.
  run.undo.BeforeFillingGroup(run.program.services.Progman(), name);
  run.log.WriteString("uninstall", "prggrp", name);
  return std::string(kCreateGroupCommand);
}

void SendLines(RunContext& run) {
  toolkit::TDdeClientConv& conversation = run.dialog.ProgramManager();
  // The link is opened only here, after all items are collected, so every line goes out in one
  // conversation.
  conversation.SetLink(platform::kProgmanService, "");
  conversation.OpenLink();
  conversation.ExecuteMacroLines(run.dialog.CommandLines().Items(), false);
  conversation.CloseLink();
}

StepEnd BuildNormalGroup(RunContext& run) {
  core::SetupState& state = run.state;
  const platform::TIniFile& description = run.Description();
  std::string name = state.ProgramGroup;
  // An empty chosen name falls back to [software] name. A name read as "_" becomes Noname.
  if (name.empty()) name = description.ReadString("software", "name", "_");
  if (name == "_") name = "Noname";
  std::string command = BeginGroup(run, name);
  const std::int32_t total = description.ReadInteger("prggrp", "total", 1);
  const auto keys = [](std::string_view key) { return ItemNumber(key, {"o", "f", "p"}); };
  for (std::int32_t n : core::NumbersToWalk(description, "prggrp", total, keys)) {
    const std::string number = std::to_string(n);
    run.dialog.SetStepText(run.Text(22));
    // The o<n> key picks the component, defaulting to 1. An item whose component is outside
    // 1..kOptionCount or not chosen adds no line, but it still moves the step gauge.
    const std::int32_t k = description.ReadInteger("prggrp", "o" + number, 1);
    if (k >= 1 && k <= core::kOptionCount && state.Choices.ComponentChosen[k - 1]) {
      state.GroupItemsCreated = true;
      const std::string section = core::OptionSection(k);
      // The f<n> key gives a file number within the component's section. That section's d<f> and
      // f<f> keys give the folder number and file name, and the folder path comes from
      // [directories], defaulting to a backslash.
      const std::string f = std::to_string(description.ReadInteger("prggrp", "f" + number, 1));
      const std::int32_t d = description.ReadInteger(section, "d" + f, 1);
      const std::string folder =
          description.ReadString("directories", core::ComponentFolderKey(k, d), "\\");
      const std::string file = description.ReadString(section, "f" + f, "");
      const std::string path = state.TargetFolder + folder + "\\" + file;
      const std::string title = description.ReadString("prggrp", "p" + number, UnnamedTitle(n));
      command += AddItemCommand(path, title);
      run.dialog.CommandLines().AddItem(FormatCommandLine(command, name));
      // The command is cleared after the first added line, so only that line carries CreateGroup.
      // If no line is added, none does.
      command.clear();
    }
    run.dialog.SetStepProgress(PercentOf(n, total));
    run.dialog.SetOverallProgress(99);
    if (run.dialog.StopCheck()) return StepEnd::kPassEnded;
  }
  SendLines(run);
  return StepEnd::kCompleted;
}

StepEnd BuildGroupOnMedium(RunContext& run) {
  const platform::TIniFile& description = run.Description();
  std::string name = run.state.ProgramGroup;
  if (name.empty()) name = "Software distributed by velmor-kit";
  std::string command = BeginGroup(run, name);
  const std::int32_t total = description.ReadInteger("prggrp_run", "total", 15);
  // Items lie on the medium, so each v<n> path gets the drive part of the running program's own
  // path in front of it.
  const std::string drive(platform::DrivePart(run.program.machine.ProgramPath()));
  const auto keys = [](std::string_view key) { return ItemNumber(key, {"v", "p"}); };
  for (std::int32_t n : core::NumbersToWalk(description, "prggrp_run", total, keys)) {
    const std::string number = std::to_string(n);
    command += AddItemCommand(drive + description.ReadString("prggrp_run", "v" + number, "_"),
                              description.ReadString("prggrp_run", "p" + number, UnnamedTitle(n)));
    run.dialog.CommandLines().AddItem(FormatCommandLine(command, name));
    command.clear();
    run.dialog.SetStepProgress(PercentOf(n, total));
    run.dialog.SetOverallProgress(100);
    if (run.dialog.StopCheck()) return StepEnd::kPassEnded;
    // After the stop check, the step gauge is set from total plus a tenth. For example, item 15 of
    // 15 shows round(1500/15.1) = 99.
    run.dialog.SetStepProgress(PercentOfTotalAndATenth(n, total));
  }
  SendLines(run);
  return StepEnd::kCompleted;
}

}  // namespace

// Each % is doubled, and other characters pass through unchanged, so a text without % comes back
// as it is.
std::string EscapePercent(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    escaped += c;
    if (c == '%') escaped += '%';
  }
  return escaped;
}

std::string FormatCommandLine(std::string_view command, std::string_view group) {
  std::string line;
  for (std::size_t at = 0; at < command.size(); ++at) {
    // A % at the very end, or one followed by anything other than s or %, is copied as it is. For
    // example, [CreateGroup(%s)] with group Tools gives [CreateGroup(Tools)]. The inserted name is
    // never scanned for directives.
    if (command[at] == '%' && at + 1 < command.size()) {
      if (command[at + 1] == 's') {
        line += group;
        ++at;
        continue;
      }
      if (command[at + 1] == '%') {
        line += '%';
        ++at;
        continue;
      }
    }
    line += command[at];
  }
  return line;
}

// RunFromMedium chooses the medium's [prggrp_run] items over the [prggrp] items of the chosen
// components.
StepEnd BuildProgramGroup(RunContext& run) {
  return run.state.Choices.RunFromMedium ? BuildGroupOnMedium(run) : BuildNormalGroup(run);
}

}  // namespace vk::install
