#pragma once
// The program group of an installation, taken away over the Program Manager
// conversation: the whole group, or, when the run found the group already
// there, only the items that were not in it then.

#include "uninstall/installation_log.h"
#include "uninstall/uninstall_report.h"

namespace vk::platform {
class Services;
}

namespace vk::uninstall {

void RemoveProgramGroup(platform::Services& services, const InstallationLog& log,
                        UninstallReport& report);

}  // namespace vk::uninstall
