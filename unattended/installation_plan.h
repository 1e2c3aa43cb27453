#pragma once
// vk install --plan: what an installation with these answers would make,
// found by making it. The run goes, exactly as InstallUnattended's, into a
// scratch copy of the machine: each drive an empty folder but for the
// folders on the way to the target and what the target folder and the
// uninstaller's place already hold, a copy of the registry, desktop
// folders of its own, services that start nothing, and the real drives'
// free space. Its changes, described as machine_changes.h describes a
// real installation's, are the plan. The machine itself is only read.

#include <string>
#include <vector>

#include "unattended/install_report.h"
#include "unattended/unattended_install.h"

namespace vk::unattended {

struct InstallationPlan {
  // kInstalled when the plan could be made; else why not, as an
  // installation would have ended.
  InstallResult result;
  // DescribeChanges of the scratch run.
  std::vector<std::string> changes;
  // "space: N kB needed on C:, M kB free".
  std::string space;
};

// The request's makeServices and makeFiles are not used.
InstallationPlan PlanInstallation(const UnattendedRequest& request, InstallReport& report);

}  // namespace vk::unattended
