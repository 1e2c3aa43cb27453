#pragma once
// The registry kept in one SQLite file, registry.db in the machine's prefix.
// The installer, the uninstaller and vk reg may use one file at the same time,
// from several processes: every call is one transaction, a writer waits for
// another writer, and a crash leaves the store as it was after the last
// finished call.

#include <filesystem>
#include <memory>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

namespace vk::platform {

// Whether opening a store may create its file.
enum class StoreCreation {
  // A missing file is created (its folder must exist by then).
  kWhenMissing,
  // Nothing is created: a missing file reads as an empty store, kept in
  // memory and never saved. For commands that only read.
  kNever,
};

// The store in file. It is opened at its first call, so a program that ends
// before it uses the registry makes no file. Never fails: a store that
// cannot be opened answers every call with ERROR_CANTOPEN (or ERROR_BADDB
// for a file that is not a registry store), and LastStoreMessage() says why.
std::unique_ptr<Registry> OpenSqliteRegistry(const std::filesystem::path& file,
                                             StoreCreation creation = StoreCreation::kWhenMissing);

// The machine's own registry, in its prefix.
inline std::unique_ptr<Registry> OpenMachineRegistry(
    const Machine& machine, StoreCreation creation = StoreCreation::kWhenMissing) {
  return OpenSqliteRegistry(machine.RegistryFile(), creation);
}

}  // namespace vk::platform
