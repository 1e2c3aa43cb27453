#pragma once
// The product as it is to be installed: a host folder whose files lie at
// the paths they get below the target folder. The builder takes files from
// it by the names the template gives, or walks whole folders of it.
//
// Symbolic links are followed (a link that leads back to a folder above it
// is refused); everything but regular files and folders is refused, since
// reading a pipe or a device would never end or would not repeat. Names
// must be able to live in setup.inf and on a Windows file system.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vk::media {

// What tells one state of a file from another: a file that is replaced,
// written or touched while the build reads it shows a different identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;

  static FileIdentity Of(const struct stat& status);
  bool operator==(const FileIdentity&) const = default;
};

struct ProductFile {
  std::filesystem::path host;
  // Below the product folder, Windows-1252 with "\" between folders.
  std::string relativePath;
  FileIdentity identity;

  std::int64_t Size() const { return identity.size; }
};

struct ProductTree {
  std::vector<ProductFile> files;
  // The walked folder (unless it is the product folder itself) and every
  // folder below it, parents first, "\"-separated and relative to the
  // product folder.
  std::vector<std::string> folders;
};

// The Windows-1252 form of one host file name, or in problem why it cannot
// be the name of an installed file.
std::string WindowsNameOf(std::string_view hostName, std::string& problem);

class ProductFolder {
 public:
  // Raises EMediumError unless root is a folder.
  explicit ProductFolder(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }

  // The regular file at a Windows path below the folder, found without
  // regard to case. Raises EMediumError, naming place, when there is none
  // or it cannot be read.
  ProductFile File(std::string_view relativePath, std::string_view place) const;
  // Every file and folder below a folder, a folder's files before its
  // folders, each in byte order of their names. Raises
  // EMediumError, naming place, at the first file that cannot go on a
  // medium.
  ProductTree Walk(std::string_view relativeFolder, std::string_view place) const;

 private:
  std::filesystem::path root_;
};

}  // namespace vk::media
