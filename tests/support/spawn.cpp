/*
 * Starts test programs with posix_spawnp, wiring standard input to /dev/null, output and error to
 * a descriptor or files, and a merged environment. The caller waits for the process itself and
 * turns the waitpid status into a shell-style exit code with ExitCodeOf.
 */
#include "tests/support/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vk::testing {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to /usr/bin:/bin. Empty entries are skipped, and the first folder
  // holding an executable of that name answers true.
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

pid_t Spawn(const std::vector<std::string>& command,
            const std::map<std::string, std::string>& environment, int outputFd,
            const std::filesystem::path& errorFile, int extraFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  const std::string errorPath = errorFile.empty() ? "/dev/null" : errorFile.string();
  // Error output is appended, so several runs may share one error file.
  posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  // The command is copied because NullTerminated needs writable strings. The pointer arrays it
  // returns are temporaries that last until the end of the posix_spawnp statement.
  std::vector<std::string> arguments = command;
  std::vector<std::string> variables = EnvironmentWith(environment);
  pid_t pid = -1;
  const int failed =
      posix_spawnp(&pid, arguments.front().c_str(), &actions, nullptr,
                   NullTerminated(arguments).data(), NullTerminated(variables).data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number instead of setting errno, so that number is what
  // strerror describes.
  if (failed != 0) {
    throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(failed));
  }
  return pid;
}

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The name is the text before the first '='. An inherited variable named in changes is
    // dropped, and its new entry is appended after all inherited ones.
    if (!changes.contains(text.substr(0, text.find('=')))) merged.push_back(text);
  }
  for (const auto& [name, value] : changes) merged.push_back(name + "=" + value);
  return merged;
}

std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A process killed by signal 9 gives 137. A status that is neither an exit nor a signal gives
  // -1.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace vk::testing
