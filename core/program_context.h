#pragma once
// What a program of the installer works on: the machine, its file
// functions, its registry and the host services (process start, session,
// Program Manager). The entry point of each program builds the parts and
// hands this down to everything that needs them; tests build it on a
// machine of their own. Nothing reaches these parts through a global.

namespace vk::platform {
class FileSystem;
class Machine;
class Registry;
class Services;
}  // namespace vk::platform

namespace vk::core {

// The parts are owned by whoever built the context and outlive it.
struct ProgramContext {
  const platform::Machine& machine;
  platform::FileSystem& files;
  platform::Registry& registry;
  platform::Services& services;
};

}  // namespace vk::core
