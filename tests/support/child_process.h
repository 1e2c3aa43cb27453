#pragma once
// Work run in a child process of the test, for what only a process can
// show: being killed in the middle (SIGKILL) and what that leaves behind.

#include <functional>

namespace vk::testing {

// Forks, runs work in the child and waits for it. Returns the child's exit
// code (0 when work returned, 1 when it threw), or 128 + the number of the
// signal that ended it. The child never returns into the test: it ends
// with _exit, running no destructors of the parent's objects, so it must
// open what it writes with (a registry connection) itself.
int RunInChildProcess(const std::function<void()>& work);

}  // namespace vk::testing
