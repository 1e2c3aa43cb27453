#pragma once
// What importing a registry file will change, found before it happens: the
// file is imported with the platform's own reader into a registry that
// changes nothing and notes each change asked of it, in order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace vk::install {

struct RegistryChange {
  enum class Kind { kCreateKey, kSetValue, kDeleteValue, kDeleteTree };
  Kind kind = Kind::kCreateKey;
  platform::HKEY root = platform::HKEY_CLASSES_ROOT;
  std::string key;               // the path below root
  std::string valueName;         // kSetValue, kDeleteValue
  platform::RegistryValue value;  // kSetValue
};

std::vector<RegistryChange> PreviewRegImport(std::string_view fileBytes);

}  // namespace vk::install
