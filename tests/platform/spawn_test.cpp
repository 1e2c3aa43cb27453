// Every program the installer starts begins with a clean signal state and
// in the session asked for, whatever the installer did with its signals.

#include "platform/process/spawn.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/support/temporary_folder.h"

namespace vk::platform {
namespace {

struct ChildState {
  std::uint64_t blocked = 0;
  std::uint64_t ignored = 0;
  pid_t session = 0;
};

// Starts a shell that becomes sed (exec keeps the signal state and the
// session) to write its blocked and ignored signals and its session; waits
// for it and reads what it wrote.
ChildState StartAndRead(ChildSession session, pid_t* started) {
  vk::testing::TemporaryFolder folder;
  const std::string report = (folder / "report").string();
  const std::string script =
      "exec sed -n -e 's/^SigBlk:\\t//p; s/^SigIgn:\\t//p'"
      " -e 's/^[0-9]* ([^)]*) . [0-9]* [0-9]* \\([0-9]*\\) .*/\\1/p'"
      " /proc/self/status /proc/self/stat > \"$0\"";
  pid_t child = 0;
  EXPECT_EQ(SpawnProcess({"sh", "-c", script, report}, session, child), 0);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  *started = child;
  std::istringstream in(vk::testing::ReadFile(report));
  ChildState state;
  in >> std::hex >> state.blocked >> state.ignored >> std::dec >> state.session;
  return state;
}

std::uint64_t Bit(int signal) { return std::uint64_t{1} << (signal - 1); }

TEST(SpawnProcess, TheChildStartsWithNoSignalBlockedOrIgnored) {
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigaddset(&blocked, SIGTERM);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
  struct sigaction ignore {}, oldPipe {}, oldInterrupt {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &oldPipe), 0);
  ASSERT_EQ(sigaction(SIGINT, &ignore, &oldInterrupt), 0);

  for (ChildSession session : {ChildSession::kOurs, ChildSession::kNew}) {
    pid_t child = 0;
    const ChildState state = StartAndRead(session, &child);
    EXPECT_EQ(state.blocked & (Bit(SIGUSR1) | Bit(SIGTERM)), 0u) << "blocked: " << state.blocked;
    EXPECT_EQ(state.ignored & (Bit(SIGPIPE) | Bit(SIGINT)), 0u) << "ignored: " << state.ignored;
    EXPECT_EQ(state.session, session == ChildSession::kNew ? child : ::getsid(0));
  }

  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TEST(SpawnProcess, GivesTheErrorOfAProgramThatCannotStart) {
  pid_t child = 0;
  EXPECT_EQ(SpawnProcess({"/nonexistent/program"}, ChildSession::kOurs, child), ENOENT);
  EXPECT_EQ(SpawnProcess({"velmor-kit-no-such-program"}, ChildSession::kOurs, child), ENOENT);
  EXPECT_EQ(SpawnProcess({}, ChildSession::kOurs, child), EINVAL);
}

}  // namespace
}  // namespace vk::platform
