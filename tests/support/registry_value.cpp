/*
 * Reads one string value through the program's own Registry interface, so a test can check what an
 * installation wrote.
 */
#include "tests/support/registry_value.h"

namespace vk::testing {

std::optional<std::string> StringValue(platform::Registry& registry, platform::HKEY root,
                                       std::string_view key, std::string_view name) {
  platform::HKEY handle{};
  if (registry.RegOpenKeyA(root, key, &handle) != platform::ERROR_SUCCESS) return std::nullopt;
  platform::RegistryValue value;
  const auto status = registry.RegQueryValueExA(handle, name, &value);
  // The handle is closed before the status is checked, so a failed query leaves no key open.
  registry.RegCloseKey(handle);
  if (status != platform::ERROR_SUCCESS) return std::nullopt;
  std::string text = value.data;
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace vk::testing
