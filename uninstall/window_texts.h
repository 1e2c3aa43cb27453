#pragma once
// The texts of the uninstaller's windows: those the log carries from the
// product's setup.inf, and plain ones naming the product where the log has
// none (a run stopped before it wrote them, a description without them).

#include <string>

#include "uninstall/installation_log.h"

namespace vk::uninstall {

// Every text set, none empty except wait.
UninstallTexts WindowTexts(const InstallationLog& log);

// The product's name for the texts: [uninstall] name, else "the software".
std::string ProductName(const InstallationLog& log);

}  // namespace vk::uninstall
