/*
 * Runs one program in a detached tmux session on a private socket and talks to it only through
 * further tmux commands: send-keys for input and capture-pane for the screen. A status file,
 * written by a wrapping shell when the program ends, gives its exit code. Every command goes
 * through Tmux, which adds the socket and an empty configuration and throws on a nonzero exit.
 */
#include "tests/support/tmux_session.h"

#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/spawn.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/vk_program.h"

namespace vk::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTarget = "test";

}  // namespace

std::optional<std::string> MissingTmux() {
  if (!OnPath("tmux")) return std::string("tmux");
  return std::nullopt;
}

TmuxSession::TmuxSession(const std::vector<std::string>& command,
                         const std::map<std::string, std::string>& environment, int columns,
                         int rows, const std::filesystem::path& workFolder)
    : socket_(workFolder / "tmux.socket"),
      status_(workFolder / "tmux.status"),
      environment_(environment) {
  // A UTF-8 locale, so that the program and tmux agree on characters.
  environment_.emplace("LANG", "C.UTF-8");
  // emplace keeps a value already given in environment, so a caller's LANG or LC_ALL wins over
  // these.
  environment_.emplace("LC_ALL", "C.UTF-8");
  // The window stays when the program ends, so that what it wrote last can
  // be read.
  std::vector<std::string> start = {"start-server",   ";", "set-option", "-g",
                                    "remain-on-exit", "on"};
  const std::vector<std::string> session = {
      ";",  "new-session",        "-d", "-s", kTarget, "-x", std::to_string(columns),
      "-y", std::to_string(rows), "--"};
  // The commands are joined with ';' into one tmux invocation, so remain-on-exit is set before the
  // session's window exists.
  start.insert(start.end(), session.begin(), session.end());
  // tmux loses the exit status of a program that ends quickly, so a shell
  // runs it and writes its status to a file.
  start.insert(start.end(), {"sh", "-c", "\"$@\"; echo $? >\"$0\"", status_.string()});
  // The command's words follow the status path, so sh sees the path as $0 and the command as "$@".
  // For {"vk"} it runs vk, then writes, say, "0" and a line feed to tmux.status.
  start.insert(start.end(), command.begin(), command.end());
  Tmux(start);
}

TmuxSession::~TmuxSession() {
  try {
    Tmux({"kill-server"});
  } catch (...) {
    // Nothing is left to end when the server has gone already.
  }
}

std::string TmuxSession::Tmux(std::vector<std::string> arguments) const {
  // No configuration of the user's.
  arguments.insert(arguments.begin(), {"-S", socket_.string(), "-f", "/dev/null"});
  // "tmux" has no folder, so RunProgram finds it on the PATH and waits for it to end.
  const VkRun run = RunProgram("tmux", arguments, VkRunOptions{.environment = environment_});
  // After the four prepended words, arguments[4] is the tmux command's name, such as "send-keys",
  // which the error message reports.
  if (run.exitCode != 0) {
    throw std::runtime_error("tmux " + arguments[4] + " failed with " +
                             std::to_string(run.exitCode) + ": " + run.err);
  }
  return run.out;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys", "-t", kTarget};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxSession::Type(const std::string& text) const {
  // -l sends the text literally, so words like "Enter" are typed as letters rather than read as
  // key names.
  Tmux({"send-keys", "-t", kTarget, "-l", text});
}

void TmuxSession::Resize(int columns, int rows) const {
  Tmux({"resize-window", "-t", kTarget, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::Screen() const { return Capture({}); }

// -S - starts the capture at the first line of the history.
std::string TmuxSession::ScreenWithHistory() const { return Capture({"-S", "-"}); }

std::string TmuxSession::Capture(const std::vector<std::string>& options) const {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", kTarget};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::stringstream lines(Tmux(arguments));
  std::string screen;
  // Trailing spaces are cut from each row so screens compare regardless of the pane's width, and
  // every row ends in a line feed.
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    screen += line + "\n";
  }
  return screen;
}

bool TmuxSession::WaitForScreen(const std::function<bool(const std::string& screen)>& condition,
                                std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so one already true succeeds even with a zero
  // timeout. Otherwise it is tested again every 50 ms.
  while (!condition(Screen())) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) const {
  return WaitForScreen(
      [&text](const std::string& screen) { return screen.find(text) != std::string::npos; },
      timeout);
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // The shell writes the status and a line feed at once.
    const std::string status = ReadFile(status_);
    // Waiting for the line feed keeps a half-written file from being parsed. "137\n" gives 137 for
    // a program killed by signal 9.
    if (!status.empty() && status.back() == '\n') return std::stoi(status);
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace vk::testing
