/*
 * Runs work in a forked child that ends with _exit, giving 0 when work returned and 1 when it
 * threw. Returns the status as ExitCodeOf decodes it.
 */
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "tests/support/spawn.h"

namespace vk::testing {

int RunInChildProcess(const std::function<void()>& work) {
  // Flushes stdio first so that buffered output is not written twice, once by the parent and once
  // by the child.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int code = 0;
    try {
      work();
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return ExitCodeOf(status);
}

}  // namespace vk::testing
