/*
 * Keeps the in-process DDE servers in a map keyed by the service name upper-cased in Windows-1252,
 * so registering, removing and finding a service all ignore case. Registering a name that is
 * already taken replaces its server.
 */
#include "platform/shell/dde.h"

#include <utility>

#include "platform/base/windows_case.h"

namespace vk::platform {

void DdeServiceRegistry::Register(std::string_view service, std::shared_ptr<DdeServer> server) {
  servers_[UpperCase1252(service)] = std::move(server);
}

void DdeServiceRegistry::Unregister(std::string_view service) {
  servers_.erase(UpperCase1252(service));
}

std::shared_ptr<DdeServer> DdeServiceRegistry::Find(std::string_view service) const {
  auto found = servers_.find(UpperCase1252(service));
  if (found == servers_.end()) return nullptr;
  return found->second;
}

}  // namespace vk::platform
