#include "tools/vk/removed_if_interrupted.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace vk::cli {
namespace {

// The handler may only read what was fully written before it was armed.
char watchedFile[PATH_MAX];
volatile sig_atomic_t watching = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveAndEnd(int signal) {
  if (watching) ::unlink(watchedFile);
  // Ended by the signal as if never caught, so the caller sees why.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

RemovedIfInterrupted::RemovedIfInterrupted() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) {
    struct sigaction before {};
    // A signal ignored by whoever started vk (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void RemovedIfInterrupted::Watch(const std::filesystem::path& file) {
  watching = 0;
  const std::string& text = file.native();
  if (text.size() >= sizeof watchedFile) return;  // no such path can be opened anyway
  std::memcpy(watchedFile, text.c_str(), text.size() + 1);
  watching = 1;
}

void RemovedIfInterrupted::Release() { watching = 0; }

}  // namespace vk::cli
