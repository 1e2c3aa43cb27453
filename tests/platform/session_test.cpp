/*
 * Checks that ExitWindowsEx turns its flags into session requests and reports a refusal as
 * failure. It also checks that HostSession runs logind's clients through the runner it is given
 * and fails on a nonzero or -1 status, and that RunAndWait returns a program's exit status.
 * RecordingSession keeps every request in order, refused ones included, so each test reads what
 * was asked after the calls.
 */
#include "platform/process/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temporary_folder.h"

namespace vk::platform {
namespace {

TEST(ExitWindowsEx, AsksTheSessionForWhatTheFlagsSay) {
  RecordingSession session;
  EXPECT_TRUE(ExitWindowsEx(session, EWX_REBOOT, 0));
  // The second argument, even with every bit set, does not make the log-off fail.
  EXPECT_TRUE(ExitWindowsEx(session, EWX_LOGOFF, 0xFFFFFFFFu));
  // A shutdown with EWX_FORCE comes out as kPowerOff, the same as EWX_POWEROFF, as the expected
  // list shows.
  EXPECT_TRUE(ExitWindowsEx(session, EWX_SHUTDOWN | EWX_FORCE, 0));
  EXPECT_TRUE(ExitWindowsEx(session, EWX_POWEROFF, 0));
  EXPECT_EQ(session.Requests(),
            (std::vector<SessionRequest>{SessionRequest::kReboot, SessionRequest::kLogOff,
                                         SessionRequest::kPowerOff, SessionRequest::kPowerOff}));
}

TEST(ExitWindowsEx, ARefusalIsAFailure) {
  RecordingSession session;
  session.SetRefuse(true);
  EXPECT_FALSE(ExitWindowsEx(session, EWX_REBOOT, 0));
  // The refused request is still recorded: the session saw it and said no.
  EXPECT_EQ(session.Requests().size(), 1u);
}

// The host's session runs logind's clients; a fake runner stands in.
TEST(HostSession, RunsLogindsClientsAndSeesTheirRefusal) {
  std::vector<std::vector<std::string>> ran;
  int exitStatus = 0;
  // What the runner returns is the exit status HostSession sees, and "c7" is the session id that
  // terminate-session is given.
  HostSession session(
      [&](const std::vector<std::string>& argv) {
        ran.push_back(argv);
        return exitStatus;
      },
      "c7");
  EXPECT_TRUE(ExitWindowsEx(session, EWX_REBOOT, 0));
  EXPECT_TRUE(ExitWindowsEx(session, EWX_LOGOFF, 0xFFFFFFFFu));
  exitStatus = 1;  // "Access denied" or "Interactive authentication required"
  EXPECT_FALSE(ExitWindowsEx(session, EWX_REBOOT, 0));
  exitStatus = -1;  // systemctl missing
  EXPECT_FALSE(ExitWindowsEx(session, EWX_POWEROFF, 0));
  // Each failed call still ran its command, so all four commands appear in order.
  EXPECT_EQ(ran, (std::vector<std::vector<std::string>>{{"systemctl", "reboot"},
                                                         {"loginctl", "terminate-session", "c7"},
                                                         {"systemctl", "reboot"},
                                                         {"systemctl", "poweroff"}}));
}

TEST(HostSession, WithoutASessionIdALogOffIsRefusedAndNothingRuns) {
  int runs = 0;
  HostSession session(
      [&](const std::vector<std::string>&) {
        ++runs;
        return 0;
      },
      "");
  // With an empty id, HostSession refuses before it calls the runner.
  EXPECT_FALSE(ExitWindowsEx(session, EWX_LOGOFF, 0));
  EXPECT_EQ(runs, 0) << "logging off every session of the user is not what was asked";
}

TEST(RunAndWait, GivesTheExitStatusOrMinusOne) {
  testing::TemporaryFolder folder;
  auto script = folder / "exit3";
  testing::WriteFile(script, "#!/bin/sh\nexit 3\n");
  ::chmod(script.c_str(), 0755);
  EXPECT_EQ(RunAndWait({"true"}), 0);
  EXPECT_EQ(RunAndWait({script.string()}), 3);
  // A program that cannot start and an empty argument list both give -1, not an exit status.
  EXPECT_EQ(RunAndWait({(folder / "missing").string()}), -1);
  EXPECT_EQ(RunAndWait({}), -1);
}

}  // namespace
}  // namespace vk::platform
