#pragma once
// The product's program group: Program Manager commands (CreateGroup and
// AddItem) composed as lines in the copying dialog's list l and sent at
// once over its conversation with "Progman", which makes them desktop menu
// entries.

#include <string>
#include <string_view>

#include "install/run_context.h"

namespace vk::install {

// Builds the group from [prggrp] (normal installation: items of chosen
// components, in the target folder) or [prggrp_run] (run from the medium:
// programs on the medium), logging its name as [uninstall] prggrp. Stop
// check after each item.
StepEnd BuildProgramGroup(RunContext& run);

// A text as an item's path or title within a command line: "%" doubled,
// so that the line's formatting gives it back unchanged.
std::string EscapePercent(std::string_view text);
// A command line with the group name put in: "%s" becomes group, "%%"
// becomes "%"; the name itself is not read for directives.
std::string FormatCommandLine(std::string_view command, std::string_view group);

}  // namespace vk::install
