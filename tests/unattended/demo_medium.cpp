/*
 * Fills a test installation with the demo product and template from the source tree, and builds
 * unattended requests aimed at a test machine. PutDemo copies every regular file under
 * demo/product by its relative path and each entry of demo/template by file name. RequestOn takes
 * the prefix and the XDG data and config folders from the machine and makes recording services.
 */
#include "tests/unattended/demo_medium.h"

#include "tests/support/temporary_folder.h"

namespace vk::unattended::testing {

namespace fs = std::filesystem;

void PutDemo(vk::testing::Installation& installation) {
  const fs::path demo = fs::path(VK_SOURCE_DIR) / "demo";
  for (const auto& entry : fs::recursive_directory_iterator(demo / "product")) {
    if (!entry.is_regular_file()) continue;
    // generic_string writes the relative path with forward slashes on any host.
    installation.PutProductFile(fs::relative(entry.path(), demo / "product").generic_string(),
                                vk::testing::ReadFile(entry.path()));
  }
  // Only the top level of template is read, with no descent into subfolders.
  for (const auto& entry : fs::directory_iterator(demo / "template"))
    installation.PutTemplateFile(entry.path().filename().string(),
                                 vk::testing::ReadFile(entry.path()));
}

UnattendedRequest RequestOn(vk::testing::TestMachine& machine, const fs::path& medium,
                            const Answers& answers) {
  return UnattendedRequest{.medium = medium,
                           .prefix = machine.Machine().Prefix(),
                           .answers = answers,
                           .xdgDataHome = machine.Machine().XdgDataHome(),
                           .xdgConfigHome = machine.Machine().XdgConfigHome(),
                           .makeServices = [](const platform::Machine& m) {
                             // Each machine the request opens gets recording services.
                             return platform::Services::Recording(m);
                           }};
}

}  // namespace vk::unattended::testing
