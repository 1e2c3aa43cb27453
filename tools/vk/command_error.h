#pragma once
// A subcommand that cannot do what it was asked throws CommandError; vk's
// main prints its message as one line on stderr and exits with its code.

#include <stdexcept>
#include <string>

namespace vk::cli {

// The exit codes of vk, the same for every subcommand; vk --help lists them
// (kExitCodesHelp).
enum ExitCode : int {
  kExitDone = 0,
  kExitFailed = 1,
  // Done, but some items were skipped, each reported on stderr.
  kExitDoneInPart = 2,
  // The command line was wrong: nothing was done.
  kExitUsage = 64,
};

inline constexpr const char* kExitCodesHelp =
    "Exit codes:\n"
    "  0   done\n"
    "  1   failed; the message on standard error says why\n"
    "  2   done in part: vk reg import skipped lines, vk archive create skipped files,\n"
    "      each reported on standard error\n"
    "  64  usage error: an unknown subcommand or option, a missing or bad argument\n"
    "vk install ends with 3 when it refused (nothing changed) and 4 when it was aborted\n"
    "and rolled back (see vk install --help).\n"
    "vk uninstall ends with the uninstaller's own exit code (see vk uninstall --help).\n";

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message, int exitCode = kExitFailed)
      : std::runtime_error(message), exitCode_(exitCode) {}
  int ExitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

}  // namespace vk::cli
