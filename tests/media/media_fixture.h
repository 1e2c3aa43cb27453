#pragma once
// A product folder, a template and stand-ins for setup and the uninstaller
// in a temporary folder, for tests that build media.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/medium_builder.h"
#include "platform/files/host_path_files.h"
#include "tests/support/temporary_folder.h"

namespace vk::media::testing {

// [velmor-kit] and every text l1 to l54, so that a medium built from it
// gives no warnings of its own.
std::string TemplateHead();

class MediaFixture : public ::testing::Test {
 protected:
  MediaFixture();

  std::filesystem::path Product() const { return temp / "product"; }
  std::filesystem::path TemplateFolder() const { return temp / "template"; }
  std::filesystem::path Medium() const { return temp / "out" / "medium"; }

  // Writes a product file (creating its folders).
  void Put(const std::string& relative, const std::string& bytes) const;
  // Writes the template: TemplateHead() followed by the sections given.
  void WriteTemplate(const std::string& sections) const;
  // A request for Medium() from Product() and the template, with the
  // stand-ins.
  BuildRequest Request() const;

  vk::testing::TemporaryFolder temp;
  // For the media's host files, setup.inf above all.
  platform::HostPathFiles hostFiles;
};

// The problems as lines, for failure messages.
std::string Lines(const Problems& problems);

}  // namespace vk::media::testing
