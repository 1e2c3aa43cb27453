/*
 * Resolves the paths a template names to files of the host product folder, and walks whole folders
 * of it, raising EMediumError at the first thing that cannot become an installed file. File and
 * Walk both resolve a Windows path without regard to case, then stat it with links followed. File
 * checks one regular file; Walk hands the folder to a Walker that recurses depth first and appends
 * to one ProductTree. Every host name is turned into Windows-1252 and checked by WindowsNameOf
 * before it enters the tree. Each file carries a FileIdentity taken from the same stat that passed
 * it.
 */
#include "media/product_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "media/problem.h"
#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/files/case_insensitive_path.h"

namespace vk::media {
namespace fs = std::filesystem;

namespace {

// One count of nanoseconds: 2 s and 5 ns give 2000000005.
std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// A host path in a message, which is Windows-1252 text.
std::string Shown(const fs::path& host) { return platform::FromUtf8(host.string()); }

// Being noreturn lets it end paths that must otherwise yield a value, as in StatusOf. The message
// reads "place: host: why".
[[noreturn]] void Refuse(std::string_view place, const fs::path& host, const std::string& why) {
  throw EMediumError(std::string(place) + ": " + Shown(host) + ": " + why);
}

std::string ErrorText(int error) { return std::strerror(error); }

// The status of what a path names, links followed; raises with the reason
// a link or the file cannot be followed.
struct stat StatusOf(const fs::path& host, std::string_view place) {
  struct stat status {};
  // stat follows links. When it fails, lstat tells whether the path is itself a link, so a looping
  // or dangling link gets its own reason instead of a bare errno text.
  if (::stat(host.c_str(), &status) == 0) return status;
  const int error = errno;
  struct stat link {};
  if (::lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (error == ELOOP) Refuse(place, host, "a symbolic link loop");
    if (error == ENOENT) Refuse(place, host, "a symbolic link to nothing");
  }
  if (error == ENOENT) Refuse(place, host, "no such file in the product folder");
  Refuse(place, host, ErrorText(error));
}

void CheckReadable(const fs::path& host, std::string_view place) {
  // Opening and closing at once shows the file can be read now; the descriptor is not kept.
  const int descriptor = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) Refuse(place, host, "cannot be read: " + ErrorText(errno));
  ::close(descriptor);
}

ProductFile RegularFile(const fs::path& host, std::string relative, const struct stat& status,
                        std::string_view place) {
  // Folders are tested first so a folder named as a file gets its own message.
  if (S_ISDIR(status.st_mode)) Refuse(place, host, "a folder, where a file was named");
  if (!S_ISREG(status.st_mode)) {
    Refuse(place, host, "not a regular file (a pipe, socket or device cannot go on a medium)");
  }
  CheckReadable(host, place);
  // The identity comes from the same status the type checks used.
  return {host, std::move(relative), FileIdentity::Of(status)};
}

std::string Join(const std::string& folder, const std::string& name) {
  // A top-level name gets no separator: Join("", "a") is "a", and Join("a", "b") is "a\b".
  return folder.empty() ? name : folder + "\\" + name;
}

// Walks one folder tree depth first into a shared ProductTree. chain_ holds the device and inode
// of each folder on the current path, so a link that leads back to one of them is refused.
class Walker {
 public:
  Walker(std::string_view place, ProductTree& tree) : place_(place), tree_(tree) {}

  void Folder(const fs::path& host, const std::string& relative, const struct stat& status) {
    // Device and inode identify a folder whatever path or link reaches it.
    const std::pair<std::uint64_t, std::uint64_t> id{status.st_dev, status.st_ino};
    if (std::find(chain_.begin(), chain_.end(), id) != chain_.end()) {
      Refuse(place_, host, "a symbolic link loop: it leads back to a folder above it");
    }
    chain_.push_back(id);
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form makes an unreadable folder an EMediumError; the loop stops at the first
    // error.
    for (fs::directory_iterator it(host, error), end; !error && it != end; it.increment(error)) {
      names.push_back(it->path().filename().string());
    }
    if (error) Refuse(place_, host, "the folder cannot be read: " + error.message());
    // Sorting by host bytes makes the order the same whatever order the file system lists names
    // in.
    std::sort(names.begin(), names.end());

    // Windows takes names that differ only in letter case for one file.
    std::map<std::string, std::string> seen;
    // Files first, then the folders, each in name order: the order a person
    // reads a listing in, and folders numbered parent first.
    std::vector<std::pair<fs::path, std::string>> folders;
    for (const std::string& name : names) {
      const fs::path child = host / name;
      std::string problem;
      const std::string windowsName = WindowsNameOf(name, problem);
      if (!problem.empty()) Refuse(place_, child, problem);
      // The key is the upper-case Windows name, so "Readme.txt" and "README.TXT" collide and the
      // second is refused, naming the first.
      auto [other, added] = seen.emplace(platform::UpperCase1252(windowsName), windowsName);
      if (!added) {
        Refuse(place_, child,
               "differs from " + other->second +
                   " only in letter case; Windows takes them for "
                   "one file");
      }
      // Links are followed, so a link to a folder is walked as a folder.
      const struct stat childStatus = StatusOf(child, place_);
      const std::string childRelative = Join(relative, windowsName);
      if (S_ISDIR(childStatus.st_mode)) {
        folders.emplace_back(child, childRelative);
      } else {
        tree_.files.push_back(RegularFile(child, childRelative, childStatus, place_));
      }
    }
    for (const auto& [child, childRelative] : folders) {
      // Each folder is listed before anything below it, which puts parents before their children.
      tree_.folders.push_back(childRelative);
      struct stat childStatus = StatusOf(child, place_);
      Folder(child, childRelative, childStatus);
    }
    // Only folders above the current one count as loops: once a folder is left, a second path to
    // it is walked again.
    chain_.pop_back();
  }

 private:
  std::string_view place_;
  ProductTree& tree_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> chain_;
};

}  // namespace

FileIdentity FileIdentity::Of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::int64_t>(status.st_size), Nanoseconds(status.st_mtim),
          Nanoseconds(status.st_ctim)};
}

// Checks in a fixed order and reports only the first problem found. The converted name is returned
// even when there is a problem.
std::string WindowsNameOf(std::string_view hostName, std::string& problem) {
  problem.clear();
  std::string name = platform::FromUtf8(hostName);
  if (name.empty()) {
    problem = "an empty name";
    return name;
  }
  // FromUtf8 puts "?" for any character outside the page, and for bytes that are not UTF-8, so
  // converting back differs from the host name.
  if (platform::ToUtf8(name) != hostName) {
    problem = "the name has characters outside Windows-1252, which setup.inf cannot name";
    return name;
  }
  for (char c : name) {
    // Bytes below 0x20 and the nine characters listed are refused.
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr) {
      problem = static_cast<unsigned char>(c) < 0x20
                    ? std::string("the name holds a control character, which Windows forbids")
                    : std::string("the name holds \"") + c + "\", which Windows forbids in names";
      return name;
    }
  }
  if (name.front() == ' ' || name.back() == ' ' || name.back() == '.' || name.front() == '\t') {
    problem = "the name begins or ends with a blank or ends with a dot, which Windows drops";
  } else if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
    problem = "the name is enclosed in quotes, which setup.inf drops";
  } else if (name == "[leer]") {
    problem = "the name is the mark that ends a file list in setup.inf";
  }
  return name;
}

ProductFolder::ProductFolder(fs::path root) : root_(std::move(root)) {
  std::error_code error;
  // Only whether root is a folder is checked, and only at construction.
  if (!fs::is_directory(root_, error)) {
    throw EMediumError(Shown(root_) + ": no such product folder");
  }
}

ProductFile ProductFolder::File(std::string_view relativePath, std::string_view place) const {
  auto host = platform::ResolveIgnoringCase(root_, relativePath);
  if (!host) {
    throw EMediumError(std::string(place) + ": " + std::string(relativePath) +
                       " leaves the product folder");
  }
  // The relative path is kept as the caller wrote it, not as the host spells it.
  return RegularFile(*host, std::string(relativePath), StatusOf(*host, place), place);
}

ProductTree ProductFolder::Walk(std::string_view relativeFolder, std::string_view place) const {
  auto host = platform::ResolveIgnoringCase(root_, relativeFolder);
  if (!host) {
    throw EMediumError(std::string(place) + ": " + std::string(relativeFolder) +
                       " leaves the product folder");
  }
  const struct stat status = StatusOf(*host, place);
  if (!S_ISDIR(status.st_mode)) Refuse(place, *host, "not a folder");
  // The names as written in the product folder, relative to it.
  std::string relative;
  // The relative path is rebuilt from the host's own names, so it carries the letter case on disk.
  // "." parts are skipped, so walking "." gives an empty path and the product folder itself is not
  // listed.
  const fs::path inside = host->lexically_relative(root_);
  for (const fs::path& part : inside) {
    if (part == ".") continue;
    relative = Join(relative, platform::FromUtf8(part.string()));
  }
  ProductTree tree;
  if (!relative.empty()) tree.folders.push_back(relative);
  Walker(place, tree).Folder(*host, relative, status);
  return tree;
}

}  // namespace vk::media
