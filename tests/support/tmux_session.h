#pragma once
// A terminal for tests of the text front end: a private tmux server with
// one window of a given size running one program, keys sent to it as a user
// presses them, and its screen read back as text.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk::testing {

// "tmux" when tmux is not installed, for the skip message.
std::optional<std::string> MissingTmux();

class TmuxSession {
 public:
  // Starts command in a window of columns x rows. The program's
  // environment is this process's, changed by environment (an empty value
  // leaves a variable empty); its terminal type is tmux's ("screen"). The
  // server's socket lies in workFolder. Throws std::runtime_error when tmux
  // fails.
  TmuxSession(const std::vector<std::string>& command,
              const std::map<std::string, std::string>& environment, int columns, int rows,
              const std::filesystem::path& workFolder);
  // Ends the server, and the program with it.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names: "Tab", "BTab" (Shift-Tab), "Enter", "Escape",
  // "Space", "BSpace", "Up", "End", "M-a" (Alt with a), or characters.
  void SendKeys(const std::vector<std::string>& keys) const;
  // Text typed as it is (UTF-8).
  void Type(const std::string& text) const;
  void Resize(int columns, int rows) const;

  // The screen as text, a line a row, trailing spaces removed.
  std::string Screen() const;
  // The same with the lines scrolled off the screen above it.
  std::string ScreenWithHistory() const;
  // Polls the screen until the condition holds; false when timeout passed
  // first.
  bool WaitForScreen(const std::function<bool(const std::string& screen)>& condition,
                     std::chrono::milliseconds timeout) const;
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout) const;
  // The program's exit code once it has ended (128 + the signal's number
  // when a signal ended it), waiting at most timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout) const;

 private:
  // Runs a tmux command of the session's server to its end; its standard
  // output.
  std::string Tmux(std::vector<std::string> arguments) const;
  std::string Capture(const std::vector<std::string>& options) const;

  std::filesystem::path socket_;
  std::filesystem::path status_;
  std::map<std::string, std::string> environment_;
};

}  // namespace vk::testing
