/*
 * Maps Windows exit flags onto a Session request. The host Session runs systemctl or loginctl
 * through its CommandRunner, and an exit status of 0 counts as taken. MakeHostSession plugs in
 * RunAndWait, which spawns the command in our own session and blocks until it ends.
 */
#include "platform/process/session.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "platform/process/spawn.h"

namespace vk::platform {

// The bits are tested in this order, so flags 3 reboots and flags 10 powers off; a value with none
// of these bits logs off.
bool ExitWindowsEx(Session& session, unsigned flags, unsigned /*reserved*/) {
  if (flags & EWX_POWEROFF) return session.Request(SessionRequest::kPowerOff);
  if (flags & EWX_REBOOT) return session.Request(SessionRequest::kReboot);
  if (flags & EWX_SHUTDOWN) return session.Request(SessionRequest::kPowerOff);
  return session.Request(SessionRequest::kLogOff);
}

int RunAndWait(const std::vector<std::string>& argv) {
  pid_t child = 0;
  if (argv.empty() || SpawnProcess(argv, ChildSession::kOurs, child) != 0) return -1;
  int childStatus = 0;
  // A signal during the wait gives EINTR, which is retried rather than reported as a failure.
  while (::waitpid(child, &childStatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : -1;
}

HostSession::HostSession(CommandRunner runner, std::string sessionId)
    : runner_(std::move(runner)), sessionId_(std::move(sessionId)) {}

bool HostSession::Request(SessionRequest request) {
  switch (request) {
    case SessionRequest::kReboot:
      return runner_({"systemctl", "reboot"}) == 0;
    case SessionRequest::kPowerOff:
      return runner_({"systemctl", "poweroff"}) == 0;
    case SessionRequest::kLogOff:
      // Only this login ends, not the user's other sessions.
      if (sessionId_.empty()) return false;
      return runner_({"loginctl", "terminate-session", sessionId_}) == 0;
  }
  return false;
}

// An unset XDG_SESSION_ID leaves an empty id, so HostSession refuses every log-off.
std::unique_ptr<Session> MakeHostSession() {
  const char* id = std::getenv("XDG_SESSION_ID");
  return std::make_unique<HostSession>(RunAndWait, id ? id : "");
}

bool RecordingSession::Request(SessionRequest request) {
  requests_.push_back(request);
  return !refuse_;
}

}  // namespace vk::platform
