#pragma once
// What the archiver tests share: a machine of their own, file functions
// that can pretend a drive is full or cannot be asked (and record the
// folders made and the drives asked), and archives made by the project's
// own writer.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compress/archive_writer.h"
#include "compress/archiver.h"
#include "platform/files/file_system.h"
#include "platform/files/stream.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/test_machine.h"

namespace vk::compress::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// One entry for MakeArchive.
struct EntrySpec {
  std::string name;
  std::string data;
  MethodKind method = MethodKind::mkStored;
  std::optional<std::int32_t> key = std::nullopt;
  std::uint32_t fileDate = 0x5A2B6C35;  // 2025-01-11 13:33:42
  std::uint16_t fileAttr = 0x20;
};

inline Bytes MakeArchive(const std::vector<EntrySpec>& entries, std::string_view compressId = "LZH",
                         std::optional<std::int32_t> totalSize = std::nullopt) {
  vk::platform::TMemoryStream stream;
  ArchiveWriter writer(stream, compressId);
  for (const auto& entry : entries) {
    writer.AddEntry(entry.name, ToBytes(entry.data),
                    {.method = entry.method,
                     .fileDate = entry.fileDate,
                     .fileAttr = entry.fileAttr,
                     .key = entry.key});
  }
  writer.Finish(totalSize);
  return stream.Data();
}

// Host modification time of a DOS stamp, read as local time.
inline std::time_t LocalTimeOf(std::uint32_t fileDate) {
  return static_cast<std::time_t>(vk::platform::UnixFromDosDateTime(fileDate).value_or(-1));
}

inline std::time_t ModificationTime(const std::filesystem::path& host) {
  struct stat info {};
  return ::stat(host.c_str(), &info) == 0 ? info.st_mtim.tv_sec : -1;
}

class ArchiverTest : public ::testing::Test {
 protected:
  ArchiverTest() : files(machine.Files()), archiver(files) {}

  // Puts the archive at C:\setup\data.arc and returns that path.
  std::string PutArchive(const Bytes& archive) {
    vk::testing::WriteFile(machine.DriveC() / "setup" / "data.arc",
                           std::string(archive.begin(), archive.end()));
    return "C:\\setup\\data.arc";
  }
  std::filesystem::path Host(std::string_view windowsPath) {
    auto host = machine.Machine().ToHost(windowsPath);
    EXPECT_TRUE(host.has_value()) << windowsPath;
    return host.value_or(std::filesystem::path());
  }
  bool Exists(std::string_view windowsPath) { return std::filesystem::exists(Host(windowsPath)); }
  std::string Content(std::string_view windowsPath) {
    return vk::testing::ReadFile(Host(windowsPath));
  }
  // Expands name from the archive into C:\out\ and returns ExpandFile's answer.
  std::string ExpandInto(const Bytes& archive, std::string name) {
    const std::string path = PutArchive(archive);
    machine.Files().CreateDirectories("C:\\out");
    archiver.SetTargetPath("C:\\out");
    archiver.ExpandFile(name, path);
    return name;
  }

  vk::testing::TestMachine machine;
  vk::testing::FaultInjectingFileSystem files;
  TArchiver archiver;
};

}  // namespace vk::compress::testing
