#pragma once
// An uninstall log read once, whole, before anything is removed: the
// numbered sections bounded by their totals, the product's identity and
// texts, the [sysreg] keys, the stamps and the undo records. The file may
// be damaged or hostile: reading takes time in proportion to its keys,
// never to the totals it claims.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/undo_record.h"
#include "platform/registry/registry.h"

namespace vk::platform {
class FileSystem;
}

namespace vk::uninstall {

struct NumberedEntry {
  std::int32_t number = 0;
  std::string value;
};

struct SystemKey {
  std::int32_t number = 0;
  std::optional<platform::HKEY> root;  // none for a code outside 1 to 3
  std::string path;
};

// The texts the log carries for the uninstaller's windows; empty when the
// description had none.
struct UninstallTexts {
  std::string cancel;         // l11
  std::string terminate;      // l15
  std::string wait;           // l10
  std::string title;          // l55
  std::string question;       // l56
  std::string removing;       // l57
  std::string removed;        // l58
  std::string partlyRemoved;  // l59
  std::string remove;         // l60
};

struct InstallationLog {
  std::string path;         // the log's Windows path, as given
  std::string productName;  // [uninstall] name
  std::string version;      // [uninstall] version
  // [uninstall] directory; empty when the log does not (yet) hold it.
  std::string directory;
  std::optional<std::string> programGroup;  // [uninstall] prggrp
  // The entries 1..total that exist, in number order.
  std::vector<NumberedEntry> files;
  std::vector<NumberedEntry> directories;
  std::vector<NumberedEntry> extensions;
  std::map<std::int32_t, core::FileStampRecord> stamps;  // by [files] number
  bool removeSystemKeys = true;                          // [sysreg] remove
  std::vector<SystemKey> systemKeys;
  UninstallTexts texts;
  core::UndoRecords undo;
};

struct LogReadResult {
  std::optional<InstallationLog> log;
  std::string error;  // why there is no log
};

// Reads the log at a Windows path. A missing file, one that cannot be read
// and one that is no uninstall log of this installer give an error.
LogReadResult ReadInstallationLog(platform::FileSystem& files, const std::string& path);

// The installer's format version, which a log repeats in [uninstall]
// version; a log of another version is not read.
inline constexpr std::string_view kLogFormatVersion = "2";

}  // namespace vk::uninstall
