/*
 * Previews what importing a registry file would change without touching the registry.
 * PreviewRegImport runs ImportRegFile against PreviewRegistry, which appends each create, set and
 * delete to the caller's list in call order. The handles it hands out are counters starting at 1,
 * each mapped to a root and a path, while the three predefined roots resolve to themselves with an
 * empty path. Reads behave as if the registry were empty: opening and querying find nothing, and
 * enumerations return no entries.
 */
#include "install/reg_import_preview.h"

#include <map>

#include "platform/registry/reg_file.h"

namespace vk::install {
namespace {

using platform::ERROR_FILE_NOT_FOUND;
using platform::ERROR_INVALID_HANDLE;
using platform::ERROR_SUCCESS;
using platform::HKEY;
using platform::LSTATUS;

// Answers the calls of an import as if each succeeded, and notes them.
// Keys are named by their root and path; a handle stands for one.
class PreviewRegistry : public platform::Registry {
 public:
  explicit PreviewRegistry(std::vector<RegistryChange>& changes) : changes_(changes) {}

  // Every call, even one for a path made before, gets a new handle and a new kCreateKey change. An
  // unknown parent gives ERROR_INVALID_HANDLE and records nothing.
  LSTATUS RegCreateKeyA(HKEY key, std::string_view subKey, HKEY* result) override {
    auto parent = Resolve(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    RegistryChange change{.kind = RegistryChange::Kind::kCreateKey, .root = parent->root,
                          .key = Join(parent->path, subKey)};
    const HKEY handle{next_++};
    keys_[handle] = Place{change.root, change.key};
    changes_.push_back(std::move(change));
    *result = handle;
    return ERROR_SUCCESS;
  }
  // Nothing exists to be opened, so handles come only from RegCreateKeyA.
  LSTATUS RegOpenKeyA(HKEY, std::string_view, HKEY*) override { return ERROR_FILE_NOT_FOUND; }
  LSTATUS RegCloseKey(HKEY key) override {
    // Closing only forgets the handle. Later use of it resolves to nothing and gets
    // ERROR_INVALID_HANDLE.
    keys_.erase(key);
    return ERROR_SUCCESS;
  }
  LSTATUS RegSetValueA(HKEY key, std::string_view subKey, std::uint32_t type,
                       std::string_view data) override {
    // The default value is stored with a terminating zero counted in its size, so data abc gives 4
    // bytes. The subkey is created first, so a kCreateKey change precedes the kSetValue.
    std::string text(data);
    text += '\0';
    HKEY opened{};
    RegCreateKeyA(key, subKey, &opened);
    return RegSetValueExA(opened, "", 0, type, text.data(), static_cast<std::uint32_t>(text.size()));
  }
  LSTATUS RegSetValueExA(HKEY key, std::string_view valueName, std::uint32_t, std::uint32_t type,
                         const void* data, std::uint32_t size) override {
    auto place = Resolve(key);
    if (!place) return ERROR_INVALID_HANDLE;
    // The bytes and type are kept as given, and the unnamed third argument is ignored.
    changes_.push_back(RegistryChange{
        .kind = RegistryChange::Kind::kSetValue, .root = place->root, .key = place->path,
        .valueName = std::string(valueName),
        .value = {type, std::string(static_cast<const char*>(data), size)}});
    return ERROR_SUCCESS;
  }
  LSTATUS RegQueryValueExA(HKEY, std::string_view, platform::RegistryValue*) override {
    return ERROR_FILE_NOT_FOUND;
  }
  // Reports an empty key for any handle without checking it.
  LSTATUS RegQueryInfoKeyA(HKEY, std::uint32_t* subKeys, std::uint32_t* values) override {
    if (subKeys) *subKeys = 0;
    if (values) *values = 0;
    return ERROR_SUCCESS;
  }
  LSTATUS RegEnumKeyA(HKEY, std::uint32_t, std::string*) override {
    return platform::ERROR_NO_MORE_ITEMS;
  }
  LSTATUS RegEnumValueA(HKEY, std::uint32_t, std::string*, platform::RegistryValue*) override {
    return platform::ERROR_NO_MORE_ITEMS;
  }
  LSTATUS EnumerateSubKeys(HKEY, std::vector<std::string>* names) override {
    names->clear();
    return ERROR_SUCCESS;
  }
  LSTATUS EnumerateValues(HKEY, std::vector<platform::NamedRegistryValue>* values) override {
    values->clear();
    return ERROR_SUCCESS;
  }
  LSTATUS RegDeleteValueA(HKEY key, std::string_view valueName) override {
    auto place = Resolve(key);
    if (!place) return ERROR_INVALID_HANDLE;
    changes_.push_back(RegistryChange{.kind = RegistryChange::Kind::kDeleteValue,
                                      .root = place->root, .key = place->path,
                                      .valueName = std::string(valueName)});
    return ERROR_SUCCESS;
  }
  LSTATUS RegDeleteKeyA(HKEY key, std::string_view subKey) override {
    // Deleting a key is recorded as deleting its whole tree, so both calls show kDeleteTree.
    return RegDeleteTreeA(key, subKey);
  }
  LSTATUS RegDeleteTreeA(HKEY key, std::string_view subKey) override {
    auto place = Resolve(key);
    if (!place) return ERROR_INVALID_HANDLE;
    changes_.push_back(RegistryChange{.kind = RegistryChange::Kind::kDeleteTree,
                                      .root = place->root, .key = Join(place->path, subKey)});
    return ERROR_SUCCESS;
  }
  std::string LastStoreMessage() const override { return {}; }

 private:
  struct Place {
    HKEY root;
    std::string path;
  };

  // Predefined roots need no handle. Any other handle must come from RegCreateKeyA and still be
  // open.
  std::optional<Place> Resolve(HKEY key) const {
    if (key == platform::HKEY_CLASSES_ROOT || key == platform::HKEY_CURRENT_USER ||
        key == platform::HKEY_LOCAL_MACHINE) {
      return Place{key, {}};
    }
    auto found = keys_.find(key);
    if (found == keys_.end()) return std::nullopt;
    return found->second;
  }

  static std::string Join(const std::string& path, std::string_view subKey) {
    // Joins with a backslash, so Software and App give Software\App. An empty subkey names the key
    // itself, and an empty path yields the subkey alone.
    if (subKey.empty()) return path;
    return path.empty() ? std::string(subKey) : path + "\\" + std::string(subKey);
  }

  std::vector<RegistryChange>& changes_;
  std::map<HKEY, Place> keys_;
  std::uint32_t next_ = 1;
};

}  // namespace

// The changes come back in the order the import made its calls, and the list is empty when it
// makes none.
std::vector<RegistryChange> PreviewRegImport(std::string_view fileBytes) {
  std::vector<RegistryChange> changes;
  PreviewRegistry preview(changes);
  platform::ImportRegFile(preview, fileBytes);
  return changes;
}

}  // namespace vk::install
