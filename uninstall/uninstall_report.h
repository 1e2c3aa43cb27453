#pragma once
// What an uninstallation did not do, and why: the report the final window
// shows and the silent uninstaller prints. Texts are Windows-1252, like the
// paths they name.

#include <string>
#include <vector>

namespace vk::uninstall {

struct UninstallReport {
  // What the uninstaller removed or put back, counted.
  int removed = 0;
  int restored = 0;
  // Things of the installation that stay, each with why: changed or added
  // by the user since, taken over by another program, or that could not
  // be removed.
  std::vector<std::string> left;
  // Entries of the log that the uninstaller refused to act on, because it
  // cannot prove that they belong to the installation.
  std::vector<std::string> refused;

  bool Complete() const { return left.empty() && refused.empty(); }
};

}  // namespace vk::uninstall
