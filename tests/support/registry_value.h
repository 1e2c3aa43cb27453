#pragma once
// What a test reads back from a registry after an installation.

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace vk::testing {

// A string value's text (without its terminating zero); no value when the
// key or value is missing. An empty name is the key's default value.
std::optional<std::string> StringValue(platform::Registry& registry, platform::HKEY root,
                                       std::string_view key, std::string_view name = {});

}  // namespace vk::testing
