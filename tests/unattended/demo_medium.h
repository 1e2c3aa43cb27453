#pragma once
// The demo product for the tests of vk install's engine, and requests
// that install onto a test machine with the recording services of the
// tests (no program is started, no restart made).

#include <filesystem>

#include "tests/support/installation.h"
#include "tests/support/test_machine.h"
#include "unattended/unattended_install.h"

namespace vk::unattended::testing {

// The product and template of demo/, as the README's medium is built.
void PutDemo(vk::testing::Installation& installation);

UnattendedRequest RequestOn(vk::testing::TestMachine& machine, const std::filesystem::path& medium,
                            const Answers& answers);

// Keeps what was reported, "overall N" for the gauge.
class LineReport : public InstallReport {
 public:
  void Line(const std::string& line) override { lines.push_back(line); }
  void Overall(int percent) override { lines.push_back("overall " + std::to_string(percent)); }
  std::vector<std::string> lines;
};

}  // namespace vk::unattended::testing
