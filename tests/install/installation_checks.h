#pragma once
// What the installation tests look at after a run: the log against a
// golden file, the installed files' stamps, the processes started. The
// registry's values: tests/support/registry_value.h.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/installation.h"
#include "tests/support/registry_value.h"

namespace vk::install::testing {

using vk::testing::StringValue;

// The log with the time of each [stamps] entry replaced by "<time>" once
// it is checked against the installed file's stamp; a stamp that does not
// match stays as it is, so that the comparison shows it.
std::string LogWithCheckedStamps(vk::testing::Installation& installation);

// Compares text with tests/data/install/<name>; with VK_UPDATE_GOLDEN set
// in the environment, writes the file instead.
void ExpectGolden(const std::string& name, const std::string& text);

// Every file and folder below drive C:, relative to it with "/".
std::set<std::string> DriveCPaths(vk::testing::Installation& installation);

// The recorded process starts as "program arg arg ...", host paths as they
// are.
std::vector<std::string> StartedProcesses(vk::testing::Installation& installation);

}  // namespace vk::install::testing
