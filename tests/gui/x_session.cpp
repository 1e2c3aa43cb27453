/*
 * Test helpers for driving real windows: a private Xvfb server, X tools run against it, and child
 * processes watched without blocking. XSession starts the server on a display number chosen per
 * process, and its Display, RunTool, WaitForWindow and screenshot methods all use that server's
 * display and work folder. Screenshots are taken by ImageMagick's import as binary PPM and parsed
 * into a flat RGB buffer that Screenshot::At indexes. ChildProcess polls waitpid and caches the
 * exit code once the child is reaped, so Running and WaitForExit can be called any number of
 * times.
 */
#include "tests/gui/x_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/spawn.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/vk_program.h"

namespace vk::test {

using namespace std::chrono_literals;

// Tools are checked in the order Xvfb, xdotool, import, and only the first missing one is
// reported; nullopt means all three are on the PATH.
std::optional<std::string> MissingXTool() {
  for (const char* tool : {"Xvfb", "xdotool", "import"}) {
    if (!vk::testing::OnPath(tool)) return std::string(tool);
  }
  return std::nullopt;
}

void SuppressXLibraryLeaks(std::map<std::string, std::string>& environment,
                           const std::filesystem::path& workFolder) {
  // Any LSAN_OPTIONS already in the map is replaced, not extended.
  vk::testing::WriteFile(workFolder / "lsan.supp", "leak:libfontconfig\n");
  environment["LSAN_OPTIONS"] = "suppressions=" + (workFolder / "lsan.supp").string();
}

Screenshot::Pixel Screenshot::At(int x, int y) const {
  // Rows of width pixels, three bytes each: at width 1024, pixel (10, 2) starts at byte (2 * 1024
  // + 10) * 3 = 6174. at() throws rather than reading past the buffer.
  const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 3;
  return Pixel{rgb.at(offset), rgb.at(offset + 1), rgb.at(offset + 2)};
}

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& environment,
                           const std::filesystem::path& errorFile) {
  pid_ = vk::testing::Spawn(command, environment, -1, errorFile);
}

ChildProcess::~ChildProcess() {
  // A child still running at destruction is killed and reaped, waiting at most 5 seconds.
  if (Running()) {
    kill(pid_, SIGKILL);
    WaitForExit(5s);
  }
}

// One non-blocking check; it may reap the child and cache its exit code.
bool ChildProcess::Running() { return !WaitForExit(0ms).has_value(); }

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  // Once reaped, the pid can no longer be waited for, so the cached code answers every later call.
  if (exitCode_) return exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      exitCode_ = vk::testing::ExitCodeOf(status);
      return exitCode_;
    }
    // A waitpid failure is cached as -1, so later calls return it too instead of polling forever.
    if (ended < 0) {
      exitCode_ = -1;
      return exitCode_;
    }
    // Polls every 20 ms until the deadline; a zero timeout gives exactly one check.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

namespace {

// ":" and the number. Appended rather than added to the literal, which
// GCC 12 warns about wrongly (-Wrestrict).
std::string DisplayName(int number) {
  std::string name = ":";
  name += std::to_string(number);
  return name;
}

// Starts Xvfb on the given display and returns its pid, or -1 when it ended
// or stayed silent before saying it accepts clients.
pid_t StartServer(int display, const std::string& screen, const std::filesystem::path& log) {
  // -displayfd says when the server accepts clients; -noreset keeps it from
  // resetting when its last client leaves, which turns the next one away
  // meanwhile.
  std::array<int, 2> ready{};
  if (pipe(ready.data()) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = -1;
  try {
    pid = vk::testing::Spawn({"Xvfb", DisplayName(display), "-displayfd", "3", "-screen", "0",
                              screen, "-nolisten", "tcp", "-noreset"},
                             {}, -1, log, ready[1]);
  } catch (...) {
    close(ready[0]);
    close(ready[1]);
    throw;
  }
  // The parent closes its write end so that read returns 0 if Xvfb ends without answering, instead
  // of waiting on a pipe the parent itself holds open.
  close(ready[1]);
  std::string number;
  pollfd waiting{ready[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // Xvfb writes its display number and a newline to fd 3 once it accepts clients; reading stops at
  // that newline, at end of file, or after 20 seconds.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    if (poll(&waiting, 1, 200) > 0) {
      char buffer[16];
      const ssize_t got = read(ready[0], buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(ready[0]);
  // Without the newline the server is killed and reaped, and -1 lets the constructor try the next
  // number.
  if (number.find('\n') == std::string::npos) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

}  // namespace

XSession::XSession(int width, int height, const std::filesystem::path& workFolder)
    : workFolder_(workFolder) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Servers left to pick the lowest free display race for it when tests
  // (or two test runs) start them at once, and one can end up unreachable.
  // Each test process tries its own numbers instead, from 200 on (the
  // toolkit's smoke test keeps below), and the next when one is taken.
  for (int attempt = 0; attempt < 8 && serverPid_ < 0; ++attempt) {
    // For pid 12345, attempt 0 gives 200 + 345 = 545 and attempt 1 gives 200 + (12446 % 800) =
    // 646; at most eight numbers are tried.
    const int display = 200 + static_cast<int>((getpid() + 101 * attempt) % 800);
    serverPid_ = StartServer(display, screen, workFolder_ / "xvfb.log");
    if (serverPid_ > 0) displayNumber_ = display;
  }
  if (serverPid_ < 0) {
    throw std::runtime_error("Xvfb did not start; see " + (workFolder_ / "xvfb.log").string());
  }
}

XSession::~XSession() {
  if (serverPid_ > 0) {
    // SIGTERM first, then up to 100 polls 20 ms apart (about two seconds), then SIGKILL and a
    // blocking reap.
    kill(serverPid_, SIGTERM);
    int status = 0;
    for (int tries = 0; tries < 100 && waitpid(serverPid_, &status, WNOHANG) == 0; ++tries) {
      std::this_thread::sleep_for(20ms);
    }
    if (waitpid(serverPid_, &status, WNOHANG) == 0) {
      kill(serverPid_, SIGKILL);
      waitpid(serverPid_, &status, 0);
    }
  }
}

std::string XSession::Display() const { return DisplayName(displayNumber_); }

std::string XSession::RunTool(const std::vector<std::string>& command, int* exitCode) const {
  // DISPLAY points the tool at this session's server; its stderr is appended to tools.log and its
  // stdout returned.
  const vk::testing::VkRun run =
      vk::testing::RunProgram(command.front(), {command.begin() + 1, command.end()},
                              vk::testing::VkRunOptions{.environment = {{"DISPLAY", Display()}}});
  std::ofstream(workFolder_ / "tools.log", std::ios::app) << run.err;
  if (exitCode != nullptr) *exitCode = run.exitCode;
  return run.out;
}

std::vector<std::string> XSession::WaitForWindow(const std::string& namePattern,
                                                 std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // xdotool prints one window id per line; empty lines are skipped. The loop returns as soon as
    // any id is found, and a zero timeout searches once.
    std::stringstream found(RunTool({"xdotool", "search", "--onlyvisible", "--name", namePattern}));
    std::vector<std::string> ids;
    for (std::string id; std::getline(found, id);) {
      if (!id.empty()) ids.push_back(id);
    }
    if (!ids.empty() || std::chrono::steady_clock::now() >= deadline) return ids;
    std::this_thread::sleep_for(100ms);
  }
}

std::string XSession::ServerLog() const {
  std::ifstream in(workFolder_ / "xvfb.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Screenshot XSession::SettledScreenshot() const {
  // The screen counts as settled when two captures 200 ms apart are byte-equal; after 20 tries the
  // latest capture is returned anyway.
  Screenshot last = TakeScreenshot();
  for (int tries = 0; tries < 20; ++tries) {
    std::this_thread::sleep_for(200ms);
    Screenshot next = TakeScreenshot();
    if (next.rgb == last.rgb) return next;
    last = std::move(next);
  }
  return last;
}

Screenshot XSession::TakeScreenshot() const {
  const std::filesystem::path file = workFolder_ / "screenshot.ppm";
  int exitCode = 0;
  // Depth 8 makes the PPM header's maximum 255, which the parser below requires.
  RunTool({"import", "-window", "root", "-depth", "8", "ppm:" + file.string()}, &exitCode);
  if (exitCode != 0) throw std::runtime_error("import failed; see tools.log");
  // Keep a PNG beside it for people looking at a failed run.
  RunTool({"import", "-window", "root", (workFolder_ / "screenshot.png").string()});
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  Screenshot shot;
  in >> magic >> shot.width >> shot.height >> maximum;
  // Consumes the single whitespace byte between the header and the binary pixels.
  in.get();
  if (magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0) {
    throw std::runtime_error("unexpected screenshot format in " + file.string());
  }
  // Three bytes per pixel: a 1024 by 768 screen needs 2359296 bytes.
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
  in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
  if (!in) throw std::runtime_error("short screenshot in " + file.string());
  return shot;
}

}  // namespace vk::test
