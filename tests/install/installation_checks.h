#pragma once
// What the installation tests look at after a run: the log against a
// golden file, the registry's values, the installed files' stamps.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"
#include "tests/support/installation.h"

namespace vk::install::testing {

// The log with the time of each [stamps] entry replaced by "<time>" once
// it is checked against the installed file's stamp; a stamp that does not
// match stays as it is, so that the comparison shows it.
std::string LogWithCheckedStamps(vk::testing::Installation& installation);

// Compares text with tests/data/install/<name>; with VK_UPDATE_GOLDEN set
// in the environment, writes the file instead.
void ExpectGolden(const std::string& name, const std::string& text);

// A string value's text (without its terminating zero); no value when the
// key or value is missing.
std::optional<std::string> StringValue(platform::Registry& registry, platform::HKEY root,
                                       std::string_view key, std::string_view name = {});

// The recorded process starts as "program arg arg ...", host paths as they
// are.
std::vector<std::string> StartedProcesses(vk::testing::Installation& installation);

}  // namespace vk::install::testing
