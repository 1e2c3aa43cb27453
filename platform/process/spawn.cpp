/*
 * Starts a program with posix_spawn. argv is copied to get the mutable char* array that
 * posix_spawn takes. File actions take standard input from /dev/null and close every descriptor
 * above standard error. Spawn attributes empty the signal mask, reset the chosen signals to their
 * default action, and put the child in a new session when asked.
 */
#include "platform/process/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace vk::platform {

int SpawnProcess(const std::vector<std::string>& argv, ChildSession session, pid_t& child) {
  if (argv.empty()) return EINVAL;
  std::vector<std::string> strings = argv;
  std::vector<char*> pointers;
  for (auto& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Our open files (the registry, the uninstall log) are none of the
  // child's business, whether or not they were opened close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // The mask is set while the set is still empty; the signals added after this go only into the
  // default-action set.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGCHLD);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (session == ChildSession::kNew) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);

  // A name without a slash goes through posix_spawnp's PATH search; one with a slash is used as
  // given, even when it is relative.
  const bool searchPath = argv.front().find('/') == std::string::npos;
  const int status =
      searchPath
          ? posix_spawnp(&child, pointers[0], &actions, &attributes, pointers.data(), environ)
          : posix_spawn(&child, pointers[0], &actions, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

}  // namespace vk::platform
