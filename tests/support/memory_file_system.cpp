/*
 * Keeps an in-memory tree of nodes behind the platform::FileSystem interface, with each drive
 * letter mapped to a root folder node. Every operation first resolves its path with Locate into
 * the containing folder, the final name and the node there, then edits the folders' entry maps
 * directly. Each public call records its outcome through Succeed or Fail for GetLastError to
 * report. Node times come from one shared clock, advanced one step per change. Open files hold a
 * shared pointer to their node, so a handle keeps its bytes after the file leaves the tree.
 */
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/base/dos_time.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"

namespace vk::testing {

using platform::ExistingTarget;
using platform::FileAccess;
using platform::FileCreation;
using platform::SeekOrigin;

namespace {

// The clock starts at 2025-01-01 00:00:00 UTC and moves 1 ms a change.
constexpr std::int64_t kClockStart = std::int64_t{1'735'689'600} * 1'000'000'000;
constexpr std::int64_t kClockStep = 1'000'000;
// Both separators lead from folder to folder, as on the machine.
constexpr auto kSeparators = platform::PathSeparators::kBackslashSlash;
// Only these bits are kept by SetFileAttributes; the directory bit is derived from the node's kind
// when attributes are read.
constexpr std::uint32_t kStoredAttributes = platform::kAttributeReadOnly |
                                            platform::kAttributeHidden |
                                            platform::kAttributeSystem | platform::kAttributeArchive;

}  // namespace

// One file or folder. Files use bytes and folders use entries; both carry attributes, an index and
// two times.
struct MemoryFileSystem::Node {
  bool directory = false;
  std::string bytes;
  std::uint32_t attributes = 0;  // of kStoredAttributes
  // Unique per node, taken from nextIndex_, and reported in stamps, so two paths to the same node
  // can be told apart from two copies.
  std::uint64_t index = 0;
  // Content time, set by writes and truncation, restored to the source's time by CopyFile, and set
  // by SetFileDosTime.
  std::int64_t modified = 0;
  // Moves on with every change, including renames and attribute changes that leave modified alone.
  std::int64_t changed = 0;
  // A folder's entries by upper-case name: the name as given and the node.
  std::map<std::string, std::pair<std::string, std::shared_ptr<Node>>> entries;

  bool ReadOnly() const { return (attributes & platform::kAttributeReadOnly) != 0; }
};

// One open handle, with its own position, the access it was opened with, and the node it works on.
class MemoryFileSystem::MemoryFile : public platform::File {
 public:
  MemoryFile(MemoryFileSystem& files, std::shared_ptr<Node> node, FileAccess access)
      : files_(files), node_(std::move(node)), access_(access) {}

  // Reading at or past the end succeeds with done 0. For a 10-byte file at position 8, asking for
  // 5 gives done 2 and position 10.
  bool Read(void* buffer, std::size_t count, std::size_t& done) override {
    done = 0;
    if (access_ == FileAccess::kWrite) return files_.Fail(platform::ERROR_ACCESS_DENIED);
    const auto size = static_cast<std::int64_t>(node_->bytes.size());
    if (position_ < size) {
      done = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count),
                                                             size - position_));
      std::memcpy(buffer, node_->bytes.data() + position_, done);
      position_ += static_cast<std::int64_t>(done);
    }
    return files_.Succeed();
  }

  // The position moves only when the write succeeded.
  bool Write(const void* buffer, std::size_t count) override {
    if (!WriteAt(position_, buffer, count)) return false;
    position_ += static_cast<std::int64_t>(count);
    return true;
  }

  // Writing beyond the end first fills the gap with zero bytes. At offset 12 on a 10-byte file, 3
  // bytes make the file 15 long, with bytes 10 and 11 zero. The handle's position does not move.
  bool WriteAt(std::int64_t offset, const void* buffer, std::size_t count) override {
    if (access_ == FileAccess::kRead) return files_.Fail(platform::ERROR_ACCESS_DENIED);
    const std::size_t end = static_cast<std::size_t>(offset) + count;
    if (end > node_->bytes.size()) node_->bytes.resize(end, '\0');
    std::memcpy(node_->bytes.data() + offset, buffer, count);
    files_.Touch(*node_);
    return files_.Succeed();
  }

  // Seeking past the end is allowed, but a target below zero fails and leaves the position as it
  // was. From the end, offset -4 on a 10-byte file gives 6.
  bool Seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) override {
    const std::int64_t base = origin == SeekOrigin::kBeginning ? 0
                              : origin == SeekOrigin::kCurrent
                                  ? position_
                                  : static_cast<std::int64_t>(node_->bytes.size());
    if (base + offset < 0) return files_.Fail(platform::ERROR_NEGATIVE_SEEK);
    position = position_ = base + offset;
    return files_.Succeed();
  }

  // Shrinks the file, or grows it with zero bytes. The position stays, so a later read may start
  // past the end.
  bool Truncate(std::int64_t size) override {
    if (access_ == FileAccess::kRead) return files_.Fail(platform::ERROR_ACCESS_DENIED);
    node_->bytes.resize(static_cast<std::size_t>(size), '\0');
    files_.Touch(*node_);
    return files_.Succeed();
  }

  // Fields come in the same order as in MemoryFileSystem::GetFileStamp, so a handle's stamp and a
  // path's stamp of one node agree.
  bool GetStamp(platform::FileStamp& stamp) override {
    stamp = {1, node_->index, static_cast<std::int64_t>(node_->bytes.size()), node_->modified,
             node_->changed};
    return files_.Succeed();
  }

 private:
  MemoryFileSystem& files_;
  std::shared_ptr<Node> node_;
  FileAccess access_;
  std::int64_t position_ = 0;
};

// Letters are upper-cased, so "c" and "C" name the same drive; creating each root also moves the
// clock.
MemoryFileSystem::MemoryFileSystem(std::string_view drives) : clock_(kClockStart) {
  for (char letter : drives) drives_[platform::UpperCase1252(letter)] = NewNode(true);
}

MemoryFileSystem::~MemoryFileSystem() = default;

bool MemoryFileSystem::Succeed() {
  lastError_ = platform::ERROR_SUCCESS;
  return true;
}

bool MemoryFileSystem::Fail(std::int32_t error) {
  lastError_ = error;
  return false;
}

// Lets OpenFile fail in a single return statement, since the null converts to an empty unique_ptr.
std::nullptr_t MemoryFileSystem::Refuse(std::int32_t error) {
  Fail(error);
  return nullptr;
}

// New files start with the archive attribute and folders with none; each node's index and times
// differ from every earlier node's.
std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::NewNode(bool directory) {
  auto node = std::make_shared<Node>();
  node->directory = directory;
  node->attributes = directory ? 0u : std::uint32_t{platform::kAttributeArchive};
  node->index = nextIndex_++;
  Touch(*node);
  return node;
}

// Every call advances the shared clock first, so no two touches share a stamp.
void MemoryFileSystem::Touch(Node& node) {
  clock_ += kClockStep;
  node.modified = node.changed = clock_;
}

// Needs the drive letter of an existing drive. "." and ".." are resolved on the text before
// walking, and ".." above the root fails. Every part but the last must be an existing folder; the
// last may be missing, which leaves node null with folder and name set. For "C:\a\..\b\c" the walk
// covers b, then c. The drive root itself comes back with a null folder and an empty name.
std::optional<MemoryFileSystem::Place> MemoryFileSystem::Locate(std::string_view path) {
  if (!platform::HasDriveLetter(path)) return std::nullopt;
  auto drive = drives_.find(platform::UpperCase1252(path[0]));
  if (drive == drives_.end()) return std::nullopt;
  std::vector<std::string_view> parts;
  for (std::string_view part : platform::PathParts(path.substr(2), kSeparators)) {
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  Place place{nullptr, {}, drive->second};
  for (std::string_view part : parts) {
    // Only an existing folder leads on.
    if (!place.node || !place.node->directory) return std::nullopt;
    // The previous node becomes the folder searched, matched by upper-case name.
    place.folder = std::move(place.node);
    auto found = place.folder->entries.find(platform::UpperCase1252(part));
    place.node = found == place.folder->entries.end() ? nullptr : found->second.second;
    place.name = part;
  }
  return place;
}

bool MemoryFileSystem::PutFile(std::string_view path, std::string_view bytes) {
  auto place = Locate(path);
  // Locate fails when a folder on the way is missing, so those folders are created and the path is
  // located again.
  if (!place) {
    const std::string_view folder = platform::FolderPart(path, kSeparators);
    if (folder.empty() || !CreateDirectories(folder)) return false;
    place = Locate(path);
  }
  // There is no place for a file at the drive root, which has no folder, or where a folder already
  // stands.
  if (!place || !place->folder || (place->node && place->node->directory)) return false;
  if (!place->node) {
    place->node = NewNode(false);
    place->folder->entries[platform::UpperCase1252(place->name)] = {place->name, place->node};
  }
  place->node->bytes.assign(bytes);
  // Touched even when NewNode has just stamped it, so a new file's times are one step past its
  // creation.
  Touch(*place->node);
  return true;
}

std::optional<std::string> MemoryFileSystem::Content(std::string_view path) {
  auto place = Locate(path);
  if (!place || !place->node || place->node->directory) return std::nullopt;
  return place->node->bytes;
}

std::unique_ptr<platform::File> MemoryFileSystem::OpenFile(std::string_view path, FileAccess access,
                                                           FileCreation creation) {
  auto place = Locate(path);
  if (!place) return Refuse(platform::ERROR_PATH_NOT_FOUND);
  const bool writing = access != FileAccess::kRead;
  // Read-only access may only open an existing file.
  if (!writing && creation != FileCreation::kOpenExisting) {
    return Refuse(platform::ERROR_INVALID_PARAMETER);
  }
  // The checks run in this order, so a folder is refused before kCreateNew and read-only are
  // looked at. kCreateAlways empties the existing file, while the other creations keep its bytes.
  if (place->node) {
    if (place->node->directory) return Refuse(platform::ERROR_ACCESS_DENIED);
    if (creation == FileCreation::kCreateNew) return Refuse(platform::ERROR_FILE_EXISTS);
    if (writing && place->node->ReadOnly()) return Refuse(platform::ERROR_ACCESS_DENIED);
    if (creation == FileCreation::kCreateAlways) {
      place->node->bytes.clear();
      Touch(*place->node);
    }
  } else {
    // A missing file is made for any creation except kOpenExisting; its folders must already
    // exist, or Locate would have failed.
    if (creation == FileCreation::kOpenExisting) return Refuse(platform::ERROR_FILE_NOT_FOUND);
    place->node = NewNode(false);
    place->folder->entries[platform::UpperCase1252(place->name)] = {place->name, place->node};
  }
  Succeed();
  return std::make_unique<MemoryFile>(*this, place->node, access);
}

// Folders answer too, with size 0.
bool MemoryFileSystem::GetFileStamp(std::string_view path, platform::FileStamp& stamp) {
  auto place = Locate(path);
  if (!place) return Fail(platform::ERROR_PATH_NOT_FOUND);
  if (!place->node) return Fail(platform::ERROR_FILE_NOT_FOUND);
  const Node& node = *place->node;
  stamp = {1, node.index, static_cast<std::int64_t>(node.bytes.size()), node.modified, node.changed};
  return Succeed();
}

// A folder at the path gives ERROR_FILE_NOT_FOUND, so only files count as existing.
bool MemoryFileSystem::FileExists(std::string_view path) {
  auto place = Locate(path);
  if (!place) return Fail(platform::ERROR_PATH_NOT_FOUND);
  if (!place->node || place->node->directory) return Fail(platform::ERROR_FILE_NOT_FOUND);
  return Succeed();
}

// A drive root counts as a folder.
bool MemoryFileSystem::DirectoryExists(std::string_view path) {
  auto place = Locate(path);
  if (!place || !place->node || !place->node->directory) return Fail(platform::ERROR_PATH_NOT_FOUND);
  return Succeed();
}

bool MemoryFileSystem::CopyFile(std::string_view from, std::string_view to,
                                ExistingTarget existing) {
  auto source = Locate(from);
  auto target = Locate(to);
  // The target's folder must exist, so a drive root cannot be a target.
  if (!source || !target || !target->folder) return Fail(platform::ERROR_PATH_NOT_FOUND);
  if (!source->node) return Fail(platform::ERROR_FILE_NOT_FOUND);
  if (source->node->directory) return Fail(platform::ERROR_ACCESS_DENIED);
  if (target->node) {
    if (existing == ExistingTarget::kKeep) return Fail(platform::ERROR_FILE_EXISTS);
    if (target->node->directory || target->node->ReadOnly()) {
      return Fail(platform::ERROR_ACCESS_DENIED);
    }
  } else {
    target->node = NewNode(false);
    target->folder->entries[platform::UpperCase1252(target->name)] = {target->name, target->node};
  }
  // The copy takes the source's bytes and attributes. Touch then moves changed, and modified is
  // set back to the source's time.
  target->node->bytes = source->node->bytes;
  target->node->attributes = source->node->attributes;
  Touch(*target->node);
  target->node->modified = source->node->modified;
  return Succeed();
}

// Moves files and folders alike, carrying the node with its bytes, entries and index. Moving onto
// the same node, as with a change of case only, succeeds without change and keeps the old
// spelling.
bool MemoryFileSystem::MoveFile(std::string_view from, std::string_view to,
                                ExistingTarget existing) {
  auto source = Locate(from);
  auto target = Locate(to);
  if (!source || !target || !source->folder || !target->folder) {
    return Fail(platform::ERROR_PATH_NOT_FOUND);
  }
  if (!source->node) return Fail(platform::ERROR_FILE_NOT_FOUND);
  if (target->node == source->node) return Succeed();
  if (target->node) {
    // An existing target gives ERROR_ALREADY_EXISTS here, where CopyFile gives ERROR_FILE_EXISTS.
    if (existing == ExistingTarget::kKeep) return Fail(platform::ERROR_ALREADY_EXISTS);
    if (target->node->directory || target->node->ReadOnly()) {
      return Fail(platform::ERROR_ACCESS_DENIED);
    }
  }
  // Any node the target entry held is dropped from the tree when the entry is overwritten.
  source->folder->entries.erase(platform::UpperCase1252(source->name));
  target->folder->entries[platform::UpperCase1252(target->name)] = {target->name, source->node};
  // Only changed moves; the content time stays.
  source->node->changed = clock_ += kClockStep;
  return Succeed();
}

// The replacement node takes over the replaced file's entry, keeping that entry's spelling of the
// name, and its own entry is removed. The replaced node leaves the tree.
bool MemoryFileSystem::ReplaceFile(std::string_view replaced, std::string_view replacement) {
  auto target = Locate(replaced);
  auto source = Locate(replacement);
  if (!target || !source || !target->folder || !source->folder) {
    return Fail(platform::ERROR_PATH_NOT_FOUND);
  }
  if (!target->node || !source->node) return Fail(platform::ERROR_FILE_NOT_FOUND);
  if (target->node->directory || source->node->directory || target->node->ReadOnly()) {
    return Fail(platform::ERROR_ACCESS_DENIED);
  }
  // The replacement keeps the replaced file's attributes.
  source->node->attributes = target->node->attributes;
  source->folder->entries.erase(platform::UpperCase1252(source->name));
  target->folder->entries[platform::UpperCase1252(target->name)].second = source->node;
  source->node->changed = clock_ += kClockStep;
  return Succeed();
}

// Open handles keep the node alive and can still read and write it after it leaves the tree.
bool MemoryFileSystem::DeleteFile(std::string_view path) {
  auto place = Locate(path);
  if (!place) return Fail(platform::ERROR_PATH_NOT_FOUND);
  if (!place->node) return Fail(platform::ERROR_FILE_NOT_FOUND);
  if (place->node->directory || place->node->ReadOnly()) return Fail(platform::ERROR_ACCESS_DENIED);
  place->folder->entries.erase(platform::UpperCase1252(place->name));
  return Succeed();
}

bool MemoryFileSystem::RemoveDirectory(std::string_view path) {
  auto place = Locate(path);
  if (!place) return Fail(platform::ERROR_PATH_NOT_FOUND);
  if (!place->node) return Fail(platform::ERROR_FILE_NOT_FOUND);
  // A drive root has no folder and is refused here.
  if (!place->folder || !place->node->directory) return Fail(platform::ERROR_ACCESS_DENIED);
  if (!place->node->entries.empty()) return Fail(platform::ERROR_DIR_NOT_EMPTY);
  place->folder->entries.erase(platform::UpperCase1252(place->name));
  return Succeed();
}

bool MemoryFileSystem::CreateDirectories(std::string_view path) {
  // Each folder on the way, from the drive's root down.
  if (!platform::HasDriveLetter(path)) return Fail(platform::ERROR_PATH_NOT_FOUND);
  // Each part is appended after "\" and located in turn, so "C:\a\b" makes "C:\a" and then
  // "C:\a\b" as needed. Existing folders are passed over, so a repeated call succeeds without
  // change, while a file on the way fails with ERROR_ALREADY_EXISTS.
  std::string folder(platform::DrivePart(path));
  for (std::string_view part : platform::PathParts(path.substr(2), kSeparators)) {
    folder.append("\\").append(part);
    auto place = Locate(folder);
    if (!place) return Fail(platform::ERROR_PATH_NOT_FOUND);
    if (place->node) {
      if (!place->node->directory) return Fail(platform::ERROR_ALREADY_EXISTS);
      continue;
    }
    place->node = NewNode(true);
    place->folder->entries[platform::UpperCase1252(place->name)] = {place->name, place->node};
  }
  return Succeed();
}

bool MemoryFileSystem::ListDirectory(std::string_view path,
                                     std::vector<platform::FolderEntry>& entries) {
  // The list is cleared first, so a failure leaves it empty.
  entries.clear();
  auto place = Locate(path);
  if (!place || !place->node || !place->node->directory) return Fail(platform::ERROR_PATH_NOT_FOUND);
  // Entries come in the order of their upper-case keys, each with its name as first given.
  for (const auto& [folded, entry] : place->node->entries) {
    entries.push_back({entry.first, entry.second->directory});
  }
  return Succeed();
}

std::uint32_t MemoryFileSystem::GetFileAttributes(std::string_view path) {
  auto place = Locate(path);
  if (!place || !place->node) {
    Fail(place ? platform::ERROR_FILE_NOT_FOUND : platform::ERROR_PATH_NOT_FOUND);
    return platform::kInvalidFileAttributes;
  }
  Succeed();
  std::uint32_t attributes = place->node->attributes;
  if (place->node->directory) attributes |= platform::kAttributeDirectory;
  // Zero reads back as kAttributeNormal, so a file after SetFileAttributes(0) answers normal,
  // while a fresh folder answers with the directory bit alone.
  return attributes == 0 ? platform::kAttributeNormal : attributes;
}

bool MemoryFileSystem::SetFileAttributes(std::string_view path, std::uint32_t attributes) {
  auto place = Locate(path);
  if (!place) return Fail(platform::ERROR_PATH_NOT_FOUND);
  if (!place->node) return Fail(platform::ERROR_FILE_NOT_FOUND);
  // Bits outside kStoredAttributes, the directory bit among them, are dropped.
  place->node->attributes = attributes & kStoredAttributes;
  place->node->changed = clock_ += kClockStep;
  return Succeed();
}

bool MemoryFileSystem::SetFileDosTime(std::string_view path, std::uint16_t dosDate,
                                      std::uint16_t dosTime) {
  auto place = Locate(path);
  if (!place) return Fail(platform::ERROR_PATH_NOT_FOUND);
  if (!place->node) return Fail(platform::ERROR_FILE_NOT_FOUND);
  const auto seconds =
      platform::UnixFromDosDateTime(static_cast<std::uint32_t>(dosDate) << 16 | dosTime);
  if (!seconds) return Fail(platform::ERROR_INVALID_PARAMETER);
  place->node->modified = *seconds * 1'000'000'000;
  place->node->changed = clock_ += kClockStep;
  return Succeed();
}

std::int64_t MemoryFileSystem::GetDiskFreeSpace(std::string_view path) {
  // Only the drive letter is checked, so any path on an existing drive gets the same freeSpace.
  if (path.size() < 2 || path[1] != ':' || !drives_.contains(platform::UpperCase1252(path[0]))) {
    Fail(platform::ERROR_PATH_NOT_FOUND);
    return -1;
  }
  Succeed();
  return freeSpace;
}

std::uint32_t MemoryFileSystem::GetLogicalDrives() {
  std::uint32_t drives = 0;
  // Bit 0 stands for drive A, so drives "CD" give bits 2 and 3, the mask 12.
  for (const auto& [letter, root] : drives_) drives |= 1u << (letter - 'A');
  Succeed();
  return drives;
}

std::string MemoryFileSystem::GetCurrentDirectory() {
  // An empty currentDirectory fails but still returns the empty string.
  if (currentDirectory.empty()) Fail(platform::ERROR_PATH_NOT_FOUND);
  else Succeed();
  return currentDirectory;
}

std::string MemoryFileSystem::GetWindowsDirectory() {
  // A fixed answer, whether or not such a folder exists in the tree.
  Succeed();
  return "C:\\WINDOWS";
}

}  // namespace vk::testing
