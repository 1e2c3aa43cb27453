/*
 * Removes the logged program group by sending Program Manager a DDE macro. When an undo record
 * shows the group existed before the run, only the items missing from that record's list are
 * deleted; otherwise the whole group goes. The report gains one removal per deleted item, or one
 * for the group, or a line saying why it stayed.
 */
#include "uninstall/program_group_removal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/windows_case.h"
#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "platform/toolkit/dde_client_conv.h"

namespace vk::uninstall {
namespace {

// An argument of a Program Manager command; quoted, so that commas and
// brackets in a name stay part of it.
std::string Argument(const std::string& text) {
  if (text.find('"') != std::string::npos) return text;
  return "\"" + text + "\"";
}

const core::UndoRecord* EarlierGroup(const InstallationLog& log, const std::string& name) {
  for (const core::UndoRecord& record : log.undo.records) {
    if (record.kind == core::UndoKind::kGroup && platform::EqualIgnoringCase(record.group, name))
      return &record;
  }
  return nullptr;
}

bool Contains(const std::vector<std::string>& titles, const std::string& title) {
  return std::any_of(titles.begin(), titles.end(), [&](const std::string& existing) {
    return platform::EqualIgnoringCase(existing, title);
  });
}

}  // namespace

void RemoveProgramGroup(platform::Services& services, const InstallationLog& log,
                        UninstallReport& report) {
  if (!log.programGroup || log.programGroup->empty()) return;
  const std::string& name = *log.programGroup;
  auto group = services.Progman().FindGroup(name);
  // A group Program Manager no longer has is left without a report line.
  if (!group) return;

  std::string commands;
  int count = 0;
  if (const core::UndoRecord* earlier = EarlierGroup(log, name)) {
    // ShowGroup makes the group active for the DeleteItem commands; for example items A, B, C
    // against earlier items {a} give two deletions and a count of 2.
    commands = "[ShowGroup(" + Argument(name) + ",7)]";
    for (const platform::ProgmanItem& item : group->items) {
      if (Contains(earlier->items, item.title)) continue;
      commands += "[DeleteItem(" + Argument(item.title) + ")]";
      ++count;
    }
    // When every item predates the run, no conversation is opened.
    if (count == 0) return;
  } else {
    commands = "[DeleteGroup(" + Argument(name) + ")]";
    count = 1;
  }
  toolkit::TDdeClientConv conversation(services.Dde());
  conversation.SetLink(platform::kProgmanService, "");
  bool done = conversation.OpenLink() && conversation.ExecuteMacro(commands, true);
  conversation.CloseLink();
  if (done) {
    report.removed += count;
  } else {
    report.left.push_back("program group " + name + ": Program Manager did not remove it");
  }
}

}  // namespace vk::uninstall
