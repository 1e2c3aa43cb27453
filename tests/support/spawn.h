#pragma once
// Pieces for starting test programs with posix_spawn, without a shell: the
// environment they get, the pointer arrays it takes, and their exit code.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vk::testing {

// Whether a program of that name is on the PATH.
bool OnPath(const std::string& program);

// Starts command, found on the PATH, without a shell, the environment
// changed by environment. Its standard input is /dev/null; its standard
// output goes to outputFd (or /dev/null when -1), its standard error to
// errorFile (or /dev/null when empty). extraFd, when not -1, is passed on as
// descriptor 3. Throws std::runtime_error when it cannot be started.
pid_t Spawn(const std::vector<std::string>& command,
            const std::map<std::string, std::string>& environment, int outputFd,
            const std::filesystem::path& errorFile, int extraFd = -1);

// The current environment with the given variables replaced or added, as
// "NAME=value" entries.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes);

// The texts' pointers followed by a null pointer, as argv and envp are
// given; valid while the texts are.
std::vector<char*> NullTerminated(std::vector<std::string>& texts);

// A waitpid status as a shell reports it: the exit code, or 128 + the
// signal's number when a signal ended the process.
int ExitCodeOf(int status);

}  // namespace vk::testing
