// The edge cases of the run that matter: a missing medium key, empty files,
// data that ends at a volume's end or crosses one at a block boundary,
// volume numbers 9 and 10, sections that are absent.

#include <gtest/gtest.h>

#include <regex>

#include "install/copying_form.h"
#include "platform/files/ini_file.h"
#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "tests/install/installation_checks.h"
#include "tests/install/sample_product.h"
#include "tests/support/installation.h"
#include "tests/support/named_by_why.h"

namespace vk::install::testing {
namespace {

using toolkit::ModalResult;
using vk::testing::Installation;
using vk::testing::kDiskPromptText;
using vk::testing::MediumOptions;

constexpr const char* kLog = "C:\\Applications\\Viewer\\setup\\uninst.log";

// setup.inf without the lines of section that match pattern (all of the
// section's lines, header too, for ".*" with header).
std::string WithoutLines(std::string text, const std::string& section, const std::string& pattern,
                         bool header = false) {
  std::string out;
  std::string current;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    at = end;
    if (!line.empty() && line.front() == '[') current = line.substr(1, line.find(']') - 1);
    const bool inSection = current == section;
    const bool isHeader = inSection && line.front() == '[';
    if (inSection && ((isHeader && header) ||
                      (!isHeader && std::regex_search(line, std::regex("^" + pattern))))) {
      continue;
    }
    out += line;
  }
  return out;
}

void Finish(Installation& installation) {
  installation.HandOver();
  installation.User().Click("complete", "Btn_complete");
  ASSERT_EQ(installation.Run(), 0);
  ASSERT_TRUE(installation.User().Finished());
}

std::vector<std::string> GroupItems(Installation& installation, const std::string& group) {
  std::vector<std::string> titles;
  const auto found = installation.Context().services.Progman().FindGroup(group);
  if (found) {
    for (const auto& item : found->items) titles.push_back(item.title);
  }
  return titles;
}

// Without [software] medium no file is copied, while folders, file types,
// the group and the registry are made.
TEST(EdgeCases, NoMediumKeyInstallsNoFile) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.EditMediumDescriptionText(
      [](std::string text) { return WithoutLines(text, "software", "medium="); });
  Finish(installation);
  EXPECT_FALSE(installation.ReadFile("C:\\Applications\\Viewer\\bin\\viewer.exe"));
  EXPECT_TRUE(std::filesystem::is_directory(installation.HostPath("C:\\Applications\\Viewer\\bin")));
  platform::TIniFile log(installation.Test().Files(), kLog);
  EXPECT_EQ(log.ReadInteger("files", "total", -1), 0);
  EXPECT_EQ(log.ReadInteger("directories", "total", -1), 3);
  EXPECT_EQ(log.ReadInteger("extensions", "total", -1), 1);
  EXPECT_EQ(GroupItems(installation, "Sample Viewer"), std::vector<std::string>{"Sample Viewer"});
  EXPECT_EQ(StringValue(installation.Context().registry, platform::HKEY_CURRENT_USER,
                        "Software\\Sample\\Viewer", "Path"),
            "C:\\Applications\\Viewer");
}

// An empty file, stored or in an archive of its own, is installed empty.
TEST(EdgeCases, AnEmptyFileIsInstalledEmpty) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "stored");
    Installation installation;
    installation.PutProductFile("empty.txt", "");
    installation.PutProductFile("after.txt", "after");
    installation.WriteTemplate(
        "[software]\r\nname=Empty\r\n\r\n[directories]\r\nd0=C:\\Applications\\Viewer\r\n\r\n"
        "[Option_1]\r\nf1=empty.txt\r\nf2=after.txt\r\n\r\n[prggrp]\r\ntotal=0\r\n");
    MediumOptions medium;
    if (compressed) medium.compression = compress::MethodKind::mkLZH;
    installation.BuildMedium(medium);
    Finish(installation);
    EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\empty.txt"), "");
    EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\after.txt"), "after");
  }
}

struct VolumeCase {
  const char* why;
  std::vector<std::size_t> sizes;  // the product's files, in order
  std::int64_t volumeSize;
  // Each prompt, as the label stood when it came: "<file>: <disk>".
  std::vector<std::string> prompts;
};

class VolumeBoundaries : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeBoundaries, PromptOnlyWhenTheDataGoesOn) {
  const VolumeCase& c = GetParam();
  Installation installation;
  std::string list;
  for (std::size_t i = 0; i < c.sizes.size(); ++i) {
    const std::string name = "f" + std::to_string(i + 1) + ".bin";
    installation.PutProductFile(name, std::string(c.sizes[i], static_cast<char>('a' + i)));
    list += "f" + std::to_string(i + 1) + "=" + name + "\r\n";
  }
  installation.WriteTemplate("[software]\r\nname=Volumes\r\n\r\n[directories]\r\n"
                             "d0=C:\\Applications\\Viewer\r\n\r\n[Option_1]\r\n" +
                             list + "\r\n[prggrp]\r\ntotal=0\r\n");
  installation.BuildMedium(
      {.volumeSize = c.volumeSize, .layout = media::DiskLayout::kFolderPerDisk});
  std::vector<std::string> prompts;
  installation.Backend().beforeMessageBox = [&](const toolkit::MessageBoxRequest& box) {
    const auto* copying = static_cast<Tcopying*>(installation.Windows().copying);
    const std::string label = copying->Lbl_o->Caption();
    const std::size_t open = box.text.find('"');
    const std::string disk = box.text.substr(open + 1, box.text.rfind('"') - open - 1);
    prompts.push_back(label.substr(label.rfind(' ') + 1) + ": " + disk);
    EXPECT_EQ(box.text, std::string(kDiskPromptText) + "\"" + disk + "\".");
    installation.InsertDisk(std::stoi(disk));
  };
  installation.HandOver();
  for (std::size_t i = 0; i < c.prompts.size(); ++i)
    installation.User().Answer(ModalResult::kOk, std::string(kDiskPromptText));
  installation.User().Click("complete", "Btn_complete");
  ASSERT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  EXPECT_EQ(prompts, c.prompts);
  for (std::size_t i = 0; i < c.sizes.size(); ++i) {
    EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\f" + std::to_string(i + 1) + ".bin"),
              std::string(c.sizes[i], static_cast<char>('a' + i)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Media, VolumeBoundaries,
    ::testing::Values(
        // The first file fills its volume exactly: no prompt until the
        // second file, which starts on the next volume.
        VolumeCase{"ends_at_the_volume_end", {3000, 100}, 3000, {"f2.bin: 2"}},
        // Two full blocks fill the volume; the empty read that follows asks
        // for the next one.
        VolumeCase{"crosses_at_a_block_boundary", {4196}, 4096, {"f1.bin: 2"}},
        // One file over eleven volumes: names and prompts go from 09 to 10.
        VolumeCase{"volumes_9_and_10",
                   {5500},
                   500,
                   {"f1.bin: 2", "f1.bin: 3", "f1.bin: 4", "f1.bin: 5", "f1.bin: 6", "f1.bin: 7",
                    "f1.bin: 8", "f1.bin: 9", "f1.bin: 10", "f1.bin: 11"}}),
    vk::testing::NamedByWhy());

// Without [prggrp] one item is attempted: component 1, file 1.
TEST(EdgeCases, NoGroupSectionMakesOneUnnamedItem) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.EditMediumDescriptionText(
      [](std::string text) { return WithoutLines(text, "prggrp", ".*", true); });
  Finish(installation);
  EXPECT_EQ(GroupItems(installation, "Sample Viewer"), std::vector<std::string>{"[unbenannt_1]"});
}

// Without [prggrp_run], running from the medium makes fifteen items, each
// starting the drive followed by "_".
TEST(EdgeCases, NoGroupSectionOnTheMediumMakesFifteenItems) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.EditMediumDescriptionText(
      [](std::string text) { return WithoutLines(text, "prggrp_run", ".*", true); });
  installation.HandOver({.runFromMedium = true});
  installation.User().Click("complete", "Btn_complete");
  ASSERT_EQ(installation.Run(), 0);
  std::vector<std::string> expected;
  for (int n = 1; n <= 15; ++n) expected.push_back("[unbenannt_" + std::to_string(n) + "]");
  EXPECT_EQ(GroupItems(installation, "Sample Viewer"), expected);
}

// Without [sysreg] nothing is made; the log records remove 1 and total 0.
TEST(EdgeCases, NoSysregSectionMakesNoKey) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.EditMediumDescriptionText(
      [](std::string text) { return WithoutLines(text, "sysreg", ".*", true); });
  Finish(installation);
  platform::TIniFile log(installation.Test().Files(), kLog);
  EXPECT_EQ(log.ReadString("sysreg", "remove", ""), "1");
  EXPECT_EQ(log.ReadString("sysreg", "total", ""), "0");
  EXPECT_FALSE(log.ValueExists("sysreg", "k1"));
  EXPECT_FALSE(StringValue(installation.Context().registry, platform::HKEY_CURRENT_USER,
                           "Software\\Sample\\Viewer", "Path"));
}

}  // namespace
}  // namespace vk::install::testing
