#pragma once
// Starting a host program without a shell, as every start of the program
// does: standard input from /dev/null, no descriptor but the standard
// three passed on, an empty signal mask, and the default action for
// SIGPIPE, SIGCHLD, SIGINT and SIGQUIT, which a parent (or a toolkit) may
// ignore. The child starts the same whatever this process did with its
// signals.

#include <sys/types.h>

#include <string>
#include <vector>

namespace vk::platform {

enum class ChildSession {
  kOurs,  // in our session and process group, as a command we wait for
  kNew,   // a session of its own: it outlives us and ignores our terminal
};

// Starts argv[0] (a path when it holds a "/", else looked up in PATH) with
// argv as its arguments and our environment. Returns 0 and sets child, or
// the error number of the failure (ENOENT, EACCES, ...).
int SpawnProcess(const std::vector<std::string>& argv, ChildSession session, pid_t& child);

}  // namespace vk::platform
