// setup from its start to the wizard on the screen, on the demo medium
// under a private X server (Xvfb): with the pictures stored, and with them
// compressed, which the wizard expands while it is created. The goal: under
// 0.3 s. A start ends when the wizard's first page is mapped; setup is
// killed then, outside the time measured.
//
//   bench_setup_start --benchmark_repetitions=5

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The caption of the demo's welcome page.
constexpr const char* kWizardCaption = "Welcome";

// Builds the child's environment from this process's environment, drops any name the map
// overrides, then appends the map's entries. Example: an inherited DISPLAY=:0 with {"DISPLAY",
// ":5"} leaves only DISPLAY=:5. Output and errors go to /dev/null. keepOpen, if given, becomes
// descriptor 3 in the child. Throws if the spawn fails.
pid_t Spawn(const std::vector<std::string>& command,
            const std::map<std::string, std::string>& environment, int keepOpen = -1) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The name is everything before '='. An entry without '=' has find return npos, so the whole
    // entry is taken as its name.
    if (!environment.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  // envp points into entries, which is not changed after this, so the pointers stay valid until
  // the spawn.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Descriptor 3 matches the "-displayfd 3" that StartServer passes to Xvfb.
  if (keepOpen >= 0) posix_spawn_file_actions_adddup2(&actions, keepOpen, 3);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  // The file actions are destroyed before the throw, so a failed spawn does not leak them.
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + command.front());
  return pid;
}

// Returns the exit code, or 128 plus the signal number in the shell's manner; a child killed by
// SIGKILL (9) gives 137.
int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Xvfb on a display it picks itself, and the demo media built by vk.
class Fixture {
 public:
  // The server starts first. Then vk builds the demo twice, once stored and once with "--compress
  // lzh". Any failure throws out of the first benchmark that calls TheFixture.
  Fixture()
      : folder_(fs::temp_directory_path() / ("vk-bench-setup-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    StartServer();
    const fs::path vk = fs::path(VK_BINARY_DIR) / "tools" / "vk";
    const fs::path demo = fs::path(VK_SOURCE_DIR) / "demo";
    for (const char* medium : {"stored", "compressed"}) {
      std::vector<std::string> command = {vk.string(),
                                          "media",
                                          "build",
                                          (demo / "product").string(),
                                          "--description",
                                          (demo / "template" / "setup.inf").string(),
                                          "-o",
                                          (folder_ / medium).string()};
      if (std::string(medium) == "compressed") command.insert(command.end(), {"--compress", "lzh"});
      if (WaitFor(Spawn(command, {})) != 0) throw std::runtime_error("vk media build failed");
    }
  }
  // The display connection is closed before the server is terminated. The server is then reaped so
  // no zombie is left.
  ~Fixture() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      WaitFor(server_);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The time from starting setup on the medium to its wizard being mapped.
  double StartSeconds(const std::string& medium) {
    // Each start removes the machine folder and points prefix, home and the XDG folders into it,
    // so every setup finds a fresh machine on the private display.
    const fs::path machine = folder_ / "machine";
    fs::remove_all(machine);
    const std::map<std::string, std::string> environment = {
        {"DISPLAY", displayName_},
        {"VELMOR_KIT_PREFIX", (machine / "prefix").string()},
        {"HOME", (machine / "home").string()},
        {"XDG_DATA_HOME", (machine / "home" / "data").string()},
        {"XDG_CONFIG_HOME", (machine / "home" / "config").string()}};
    // The clock starts before the spawn, so the cost of starting the process is part of the
    // measured time.
    const Clock::time_point start = Clock::now();
    const pid_t setup = Spawn({(folder_ / medium / "setup").string()}, environment);
    const bool shown = WaitForWizard(Clock::now() + std::chrono::seconds(30));
    // The time is taken before the kill and the wait, so ending setup is not measured. setup is
    // reaped even when no wizard appeared, before the throw.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    kill(setup, SIGKILL);
    WaitFor(setup);
    if (!shown) throw std::runtime_error("setup showed no wizard within 30 s");
    return seconds;
  }

 private:
  // With "-displayfd 3", Xvfb picks a free display itself and writes its number and a newline to
  // descriptor 3, the pipe's write end. Example: "7\n" becomes ":7". "-noreset" keeps the server
  // alive across the connections of successive setups.
  void StartServer() {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    server_ = Spawn(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
        {}, ready[1]);
    // The parent's copy of the write end is closed so that read returns 0 if Xvfb exits, instead
    // of blocking.
    close(ready[1]);
    std::string number;
    pollfd waiting{ready[0], POLLIN, 0};
    char buffer[16];
    // Stops at a newline, at end of file, or when poll waits 20 s with nothing to read.
    while (number.find('\n') == std::string::npos && poll(&waiting, 1, 20000) > 0) {
      const ssize_t got = read(ready[0], buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
    char name[16];
    // atoi stops at the newline, so only the display number is used.
    std::snprintf(name, sizeof name, ":%d", std::atoi(number.c_str()));
    displayName_ = name;
    // A window may go between its mapping and the question for its name.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot open " + displayName_);
    // Selecting substructure events on the root window delivers a MapNotify for every top-level
    // window. It is selected before any setup runs, so no mapping is missed.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }

  // Waits for a top-level window captioned as the wizard to be mapped.
  bool WaitForWizard(Clock::time_point deadline) {
    const int connection = ConnectionNumber(display_);
    while (Clock::now() < deadline) {
      // Events left from earlier starts, such as the killed setup's unmaps, are drained here and
      // skipped, because only MapNotify is examined.
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != MapNotify) continue;
        char* name = nullptr;
        const bool wizard = XFetchName(display_, event.xmap.window, &name) != 0 &&
                            name != nullptr && std::string(name) == kWizardCaption;
        if (name != nullptr) XFree(name);
        if (wizard) return true;
      }
      pollfd waiting{connection, POLLIN, 0};
      // Sleeps until the server sends data or 50 ms pass, so the deadline is checked at least that
      // often.
      poll(&waiting, 1, 50);
    }
    return false;
  }

  fs::path folder_;
  pid_t server_ = -1;
  std::string displayName_;
  Display* display_ = nullptr;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// With manual time, only the seconds StartSeconds returns are counted, not the folder removal or
// the kill.
void Start(benchmark::State& state, const std::string& medium) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) state.SetIterationTime(fixture.StartSeconds(medium));
}

void BM_StartToWizardStored(benchmark::State& state) { Start(state, "stored"); }
void BM_StartToWizardCompressed(benchmark::State& state) { Start(state, "compressed"); }

BENCHMARK(BM_StartToWizardStored)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_StartToWizardCompressed)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

}  // namespace
