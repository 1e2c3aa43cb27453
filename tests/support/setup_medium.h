#pragma once
// A medium for the tests of the real setup program: a copy of this build's
// setup in the folder medium/ of a temporary folder, beside the files a
// test writes there, and the environment that gives setup a machine and
// desktop folders of its own in the same temporary folder.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "tests/support/temporary_folder.h"

namespace vk::testing {

// The version keys that make setup.inf acceptable, and a few texts: the
// wizard is titled "Welcome to Sample Viewer".
inline constexpr std::string_view kAcceptedSetupHeader =
    "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n"
    "[language]\r\nl1=loading data.\r\nl10=Please wait...\r\nl30=Welcome to Sample Viewer\r\n";

class SetupMedium {
 public:
  // Throws std::runtime_error when the setup target is not built.
  SetupMedium();

  const TemporaryFolder& Folder() const { return folder_; }
  std::filesystem::path Setup() const { return folder_ / "medium" / "setup"; }
  void WriteMediumFile(const std::string& name, std::string_view bytes) const;
  // VELMOR_KIT_PREFIX, HOME and the XDG folders inside the temporary folder
  // (the prefix is its folder prefix/).
  std::map<std::string, std::string> Environment() const;

 private:
  TemporaryFolder folder_;
};

}  // namespace vk::testing
