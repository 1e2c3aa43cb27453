// Media built from 500 real files over several volumes read back by a small
// reader that follows only the rules of setup.inf: where fN, dN, sN, pN and
// zN say the data lie, how following volumes are named, and, compressed,
// the entry an archive holds. Every file comes back byte for byte, and
// every volume but the last is full.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compress/archiver.h"
#include "media/medium_builder.h"
#include "media/medium_checker.h"
#include "platform/base/windows_case.h"
#include "platform/files/ini_file.h"
#include "tests/media/media_fixture.h"

namespace vk::media::testing {
namespace {

namespace fs = std::filesystem;
using vk::testing::ReadFile;

constexpr int kFileCount = 500;

// A deterministic selection of small regular files from /usr/include,
// without names that Windows would take for one; keys are the paths below
// the target folder.
std::map<std::string, fs::path> SystemHeaders() {
  std::vector<fs::path> found;
  for (auto it = fs::recursive_directory_iterator("/usr/include");
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file() && !it->is_symlink() && it->file_size() <= 8192) {
      found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  std::map<std::string, fs::path> chosen;
  std::set<std::string> folded;
  for (const fs::path& path : found) {
    std::string target = "\\" + path.lexically_relative("/usr/include").string();
    std::replace(target.begin(), target.end(), '/', '\\');
    if (target.find_first_of(":*?\"<>|") != std::string::npos) continue;
    if (!folded.insert(platform::UpperCase1252(target)).second) continue;
    chosen.emplace(target, path);
    if (chosen.size() == kFileCount) break;
  }
  return chosen;
}

// The volume that a file's data go on in after `changes` volume ends.
std::string VolumeName(const std::string& first, int changes) {
  if (changes == 0) return "zdata_" + first + ".dsk";
  const int number = std::stoi(first) + changes;
  return (number < 10 ? "zdata_0" : "zdata_") + std::to_string(number) + ".dsk";
}

// Every file of the medium by its path below the target folder, read as
// the rules of setup.inf say.
std::map<std::string, std::string> ReadBack(const fs::path& medium, const fs::path& scratch) {
  platform::HostPathFiles host;
  const platform::TIniFile ini(host.Files(), medium / "setup.inf");
  const bool compressed = ini.ReadInteger("compression", "mode", 0) == 1;
  std::map<std::string, std::string> files;
  for (int k = 1; k <= 7; ++k) {
    const std::string section = "Option_" + std::to_string(k);
    for (int n = 1;; ++n) {
      const std::string number = std::to_string(n);
      const std::string name = ini.ReadString(section, "f" + number, "[leer]");
      if (name == "[leer]") break;
      const int folder = ini.ReadInteger(section, "d" + number, 0);
      const std::string target =
          (folder == 0
               ? std::string("\\")
               : ini.ReadString("directories",
                                "d" + std::to_string(k) + "_" + std::to_string(folder), "[]")) +
          name;
      const std::string first = ini.ReadString(section, "s" + number, "01");
      std::int64_t offset = ini.ReadInteger(section, "p" + number, 0);
      std::int64_t remaining = ini.ReadInteger(section, "z" + number, 1);
      std::string data;
      for (int changes = 0; remaining > 0; ++changes) {
        const std::string volume = ReadFile(medium / VolumeName(first, changes));
        EXPECT_FALSE(volume.empty()) << target << " needs " << VolumeName(first, changes);
        if (volume.empty()) break;
        const std::int64_t take =
            std::min<std::int64_t>(remaining, static_cast<std::int64_t>(volume.size()) - offset);
        data.append(volume, static_cast<std::size_t>(offset), static_cast<std::size_t>(take));
        remaining -= take;
        offset = 0;
      }
      if (compressed) {
        vk::testing::WriteFile(scratch / "compress.tmp", data);
        platform::HostPathFiles scratchFiles(scratch, platform::HostPathText::kWindows1252);
        compress::TArchiver archiver(scratchFiles.Files());
        archiver.OnCheckFile = [](std::string& path, compress::TProcessMode) { path = "expanded"; };
        std::string entry = target.substr(target.find_last_of("\\:") + 1);
        archiver.ExpandFile(entry, "compress.tmp");
        EXPECT_EQ(entry, "expanded") << target << ": its archive has no entry of its name";
        data = ReadFile(scratch / "expanded");
        fs::remove(scratch / "expanded");
      }
      files[target] = data;
    }
  }
  return files;
}

struct Method {
  const char* name;
  std::optional<compress::MethodKind> method;
};

class RoundTripTest : public MediaFixture, public ::testing::WithParamInterface<Method> {};

TEST_P(RoundTripTest, EveryFileComesBackAndEveryVolumeButTheLastIsFull) {
  const std::map<std::string, fs::path> headers = SystemHeaders();
  ASSERT_EQ(headers.size(), static_cast<std::size_t>(kFileCount));
  std::int64_t total = 0;
  for (const auto& [target, source] : headers) {
    const fs::path copy = Product() / source.lexically_relative("/usr/include");
    fs::create_directories(copy.parent_path());
    fs::copy_file(source, copy);
    total += static_cast<std::int64_t>(fs::file_size(source));
  }
  Put("empty.dat", "");
  WriteTemplate(
      "[software]\r\nOpt1_name=Headers\r\n\r\n[prggrp]\r\ntotal=0\r\n\r\n"
      "[Option_1]\r\nfolder1=.\r\n");
  BuildRequest request = Request();
  request.compression = GetParam().method;
  // Small enough for at least five volumes in every method.
  request.volumeSize = total / 20;
  const BuildSummary summary = BuildMedium(request);
  EXPECT_GE(summary.volumes, 5);
  EXPECT_EQ(summary.files, kFileCount + 1);

  const std::map<std::string, std::string> read = ReadBack(Medium(), temp.Path());
  ASSERT_EQ(read.size(), headers.size() + 1);
  for (const auto& [target, source] : headers) {
    auto it = read.find(target);
    ASSERT_NE(it, read.end()) << target;
    EXPECT_TRUE(it->second == ReadFile(source)) << target << " differs";
  }
  EXPECT_EQ(read.at("\\empty.dat"), "");
  for (int volume = 1; volume < summary.volumes; ++volume) {
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(Medium() / VolumeName("01", volume - 1))),
              request.volumeSize)
        << "volume " << volume;
  }
  EXPECT_FALSE(fs::exists(Medium() / VolumeName("01", summary.volumes)));

  const Problems problems = CheckMedium(Medium());
  EXPECT_TRUE(problems.All().empty()) << Lines(problems);
}

INSTANTIATE_TEST_SUITE_P(Methods, RoundTripTest,
                         ::testing::Values(Method{"stored", std::nullopt},
                                           Method{"rle", compress::MethodKind::mkRLE},
                                           Method{"lzh", compress::MethodKind::mkLZH}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::media::testing
