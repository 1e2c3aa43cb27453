/*
 * Helpers the installation tests call after a run. They turn the uninstall log into text that a
 * golden file can hold, compare it with that file or rewrite it, list what lies below drive C:,
 * and list the processes the run asked to start. Each helper reads only the Installation it is
 * given, and only ExpectGolden writes anything: the golden file, when rewriting.
 */
#include "tests/install/installation_checks.h"

#include <cstdlib>
#include <sstream>

#include "core/undo_record.h"
#include "platform/files/file_system.h"
#include "platform/shell/services.h"
#include "tests/support/temporary_folder.h"

namespace vk::install::testing {

std::string LogWithCheckedStamps(vk::testing::Installation& installation) {
  const std::string log = installation.LogText();
  platform::TIniFile ini(installation.Test().Files(),
                         installation.TargetFolder() + "\\setup\\uninst.log");
  std::istringstream lines(log);
  std::string out;
  std::string line;
  bool inStamps = false;
  while (std::getline(lines, line)) {
    // The CR is taken off before parsing and put back on output, so a log with CRLF endings comes
    // out with the same endings.
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    // Any header line ends the previous section, so only entries between [stamps] and the next
    // header are rewritten.
    if (!line.empty() && line.front() == '[') inStamps = line == "[stamps]";
    const std::size_t equals = line.find('=');
    const std::size_t comma = line.find(',');
    // Everything after the first comma is replaced, and only when the entry parses as a stamp and
    // matches the file of the same key in [files] in both size and modified time.
    if (inStamps && equals != std::string::npos && comma != std::string::npos) {
      const std::string key = line.substr(0, equals);
      const auto stamp = core::ParseFileStamp(line.substr(equals + 1));
      const std::string file = installation.TargetFolder() +
                               ini.ReadString("files", key, "\\?");
      platform::FileStamp now;
      if (stamp && installation.Test().Files().GetFileStamp(file, now) &&
          now.size == stamp->size && now.modified == stamp->modified) {
        line = line.substr(0, comma + 1) + "<time>";
      }
    }
    out += line + (cr ? "\r\n" : "\n");
  }
  return out;
}

void ExpectGolden(const std::string& name, const std::string& text) {
  const std::filesystem::path file =
      std::filesystem::path(VK_SOURCE_DIR) / "tests" / "data" / "install" / name;
  // Any value of the variable, even an empty one, rewrites the file and skips the comparison, so
  // such a run cannot fail here.
  if (std::getenv("VK_UPDATE_GOLDEN") != nullptr) {
    vk::testing::WriteFile(file, text);
    return;
  }
  EXPECT_EQ(text, vk::testing::ReadFile(file)) << "golden file " << file
                                               << " (VK_UPDATE_GOLDEN=1 rewrites it)";
}

std::set<std::string> DriveCPaths(vk::testing::Installation& installation) {
  std::set<std::string> paths;
  const std::filesystem::path root = installation.Test().DriveC();
  // The throwing overload is used, so a missing drive C: folder makes the test fail with an
  // exception.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    paths.insert(std::filesystem::relative(entry.path(), root).generic_string());
  return paths;
}

std::vector<std::string> StartedProcesses(vk::testing::Installation& installation) {
  std::vector<std::string> started;
  for (const auto& request :
       installation.Context().services.RecordedProcesses()->Requests()) {
    std::string line = request.program.string();
    for (const auto& argument : request.arguments) line += " " + argument;
    started.push_back(line);
  }
  return started;
}

}  // namespace vk::install::testing
