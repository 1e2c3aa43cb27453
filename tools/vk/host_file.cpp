/*
 * Reads host files whole for subcommands and turns every failure into a CommandError whose message
 * names the file. RequireReadableFile and ReadHostFile share OpenReadable, which runs stat before
 * open so that a missing path, a folder or a pipe each gets its own message.
 */
#include "tools/vk/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/vk/command_error.h"

namespace vk::cli {
namespace {

// Opens file for reading, without blocking on a pipe; -1 after a failure
// that has been reported.
int OpenReadable(const std::string& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw CommandError("no such file: " + file);
    throw CommandError("cannot read " + file + ": " + std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) throw CommandError("not a regular file: " + file);
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) throw CommandError("cannot read " + file + ": " + std::strerror(errno));
  return descriptor;
}

}  // namespace

// Opens and closes the file at once, so only the checks of OpenReadable take effect.
void RequireReadableFile(const std::string& file) { ::close(OpenReadable(file)); }

std::string ReadHostFile(const std::string& file) {
  const int descriptor = OpenReadable(file);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    // A read that returns zero bytes marks end of file; until then the loop appends chunks of up
    // to 64 KiB.
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      // errno is saved first because close may overwrite it before the message is built.
      const int error = errno;
      ::close(descriptor);
      throw CommandError("cannot read " + file + ": " + std::strerror(error));
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return bytes;
}

}  // namespace vk::cli
