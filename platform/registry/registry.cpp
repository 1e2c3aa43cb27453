/*
 * Maps value types and the three root handles to printable names and back. Name lookups in both
 * directions read the same table of roots, so a name and its reverse always agree on the same
 * three entries.
 */
#include "platform/registry/registry.h"

#include <array>
#include <cstdio>

#include "platform/base/windows_case.h"

namespace vk::platform {
namespace {

struct RootName {
  HKEY root;
  std::string_view name;
  std::string_view abbreviation;
};

constexpr std::array<RootName, 3> kRoots = {{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
}};

}  // namespace

std::string RegistryTypeName(std::uint32_t type) {
  switch (type) {
    case REG_NONE:
      return "REG_NONE";
    case REG_SZ:
      return "REG_SZ";
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ";
    case REG_BINARY:
      return "REG_BINARY";
    case REG_DWORD:
      return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN:
      return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK:
      return "REG_LINK";
    case REG_MULTI_SZ:
      return "REG_MULTI_SZ";
    case REG_QWORD:
      return "REG_QWORD";
    default: {
      char text[24];
      // A type without a case prints in hexadecimal: type 8 gives "REG_0x8". The 24 bytes hold
      // "REG_0x" plus at most eight hex digits and the terminating zero.
      std::snprintf(text, sizeof text, "REG_0x%x", type);
      return text;
    }
  }
}

std::string_view RootKeyName(HKEY root) {
  for (const RootName& entry : kRoots) {
    if (entry.root == root) return entry.name;
  }
  return {};
}

std::optional<HKEY> RootKeyFromName(std::string_view name, RootAbbreviations abbreviations) {
  for (const RootName& entry : kRoots) {
    // Each entry's full name is tried first, then its abbreviation, but only with kAccept. So
    // "hkcu" yields HKEY_CURRENT_USER only then, while "hkey_current_user" matches either way.
    if (EqualIgnoringCase(name, entry.name)) return entry.root;
    if (abbreviations == RootAbbreviations::kAccept &&
        EqualIgnoringCase(name, entry.abbreviation)) {
      return entry.root;
    }
  }
  return std::nullopt;
}

}  // namespace vk::platform
