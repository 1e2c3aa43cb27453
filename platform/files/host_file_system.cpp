// The file functions on the host. Read-only is the owner's write bit;
// hidden, system and archive live in an extended attribute, since the host
// has no such bits. Host errors become the Windows codes that the same
// failure gives there.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/base/dos_time.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"
#include "platform/files/file_system.h"
#include "platform/files/path_map.h"

namespace vk::platform {
namespace fs = std::filesystem;

namespace {

// Names the extended attribute that holds one byte of stored attribute bits; AttributesOf reads it
// and SetAttributes writes it.
constexpr const char* kAttributeName = "user.velmor-kit.attributes";
// Only these bits go into the stored byte. Directory and read-only always come from the mode, so a
// stored byte can never override them.
constexpr std::uint32_t kStoredAttributes = kAttributeHidden | kAttributeSystem | kAttributeArchive;
constexpr mode_t kNewFileMode = 0644;
// Windows starts any file named as a program; the host needs the execute
// bit for it, so a program an installation copies (or the uninstaller it
// puts in the Windows folder) can be started through WinExec and menus.
constexpr mode_t kNewProgramMode = 0755;

// The extension of the last name is compared in upper case, so "SETUP.exe" gets 0755 and "readme"
// (no dot) gets 0644. The mode counts only when the open creates the file, and the process umask
// may still clear bits.
mode_t NewFileMode(std::string_view windowsPath) {
  const std::string_view name = FileNamePart(windowsPath, PathSeparators::kBackslashSlash);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return kNewFileMode;
  const std::string extension = UpperCase1252(name.substr(dot));
  return extension == ".EXE" || extension == ".COM" ? kNewProgramMode : kNewFileMode;
}

// Zero maps to success, and any errno not listed falls to ERROR_IO_DEVICE, so a caller always gets
// some Windows code.
std::int32_t WindowsError(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_OUTOFMEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_IO_DEVICE;
  }
}

// Windows tells a missing file from a missing folder on the way to it.
std::int32_t WindowsErrorAt(int error, const fs::path& host) {
  // ENOENT alone cannot tell the two cases apart. When the parent is absent or not a folder, the
  // failure becomes ERROR_PATH_NOT_FOUND. The check's own errors are ignored, so a parent that
  // cannot be examined counts as missing.
  std::error_code ignored;
  if (error == ENOENT && !fs::is_directory(host.parent_path(), ignored)) return ERROR_PATH_NOT_FOUND;
  return WindowsError(error);
}

// Example: 1 s and 5 ns give 1000000005.
std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Device, inode, size, modification time and change time: a write to the file changes the times,
// and a rename over it changes the inode, so either makes two stamps differ.
FileStamp StampOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim),
          Nanoseconds(info.st_ctim)};
}

// What GetLastError answers: the file functions and their open files share it.
class LastError {
 public:
  std::int32_t Get() const { return error_; }
  // Succeed and Fail return true and false, so a caller sets the error and returns its result in
  // one statement.
  bool Succeed() {
    error_ = ERROR_SUCCESS;
    return true;
  }
  bool Fail(std::int32_t error) {
    error_ = error;
    return false;
  }

 private:
  std::int32_t error_ = ERROR_SUCCESS;
};

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  // A negative value holds nothing, so a failed open can be wrapped without a check first.
  explicit Descriptor(int value) : value_(value) {}
  ~Descriptor() {
    if (value_ >= 0) ::close(value_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return value_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    // The value is cleared before close, so the destructor never closes the same descriptor a
    // second time.
    int value = value_;
    value_ = -1;
    return ::close(value) == 0;
  }

 private:
  int value_;
};

// Writes all of count bytes; 0 or the errno of the failure.
template <typename WriteOnce>
int WriteAll(const void* buffer, std::size_t count, WriteOnce writeOnce) {
  // writeOnce gets the next bytes, how many are left and how many are done, so a positional writer
  // can work out its offset. An interrupted call is retried and a short write loops for the rest.
  // A zero return counts as a full disk, so the loop cannot spin forever.
  const auto* bytes = static_cast<const char*>(buffer);
  for (std::size_t done = 0; done < count;) {
    ssize_t put = writeOnce(bytes + done, count - done, done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

// 0 or the errno of the failure.
int CopyContents(int from, int to) {
  // Copies in 64 KiB pieces. An interrupted read is retried, end of file returns 0, and each piece
  // is written whole through WriteAll before the next read.
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    int error = WriteAll(buffer, static_cast<std::size_t>(got),
                         [to](const char* bytes, std::size_t left, std::size_t) {
                           return ::write(to, bytes, left);
                         });
    if (error != 0) return error;
  }
}

// A File over one descriptor that records each outcome in the LastError it shares with the file
// system that opened it, so GetLastError answers for the latest call on either. The descriptor
// closes when the object is destroyed.
class HostFile : public File {
 public:
  HostFile(LastError& lastError, int descriptor) : lastError_(lastError), descriptor_(descriptor) {}

  // Reads until count bytes are in or the file ends. Ending early is success with done below
  // count, and done keeps the bytes read even when a later read fails.
  bool Read(void* buffer, std::size_t count, std::size_t& done) override {
    done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
      ssize_t got = ::read(descriptor_.Get(), bytes + done, count - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return lastError_.Fail(WindowsError(errno));
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return lastError_.Succeed();
  }

  bool Write(const void* buffer, std::size_t count) override {
    // write itself advances the file position, so the done count WriteAll passes is not needed
    // here.
    return Result(WriteAll(buffer, count, [this](const char* bytes, std::size_t left, std::size_t) {
      return ::write(descriptor_.Get(), bytes, left);
    }));
  }

  bool WriteAt(std::int64_t offset, const void* buffer, std::size_t count) override {
    return Result(
        WriteAll(buffer, count, [this, offset](const char* bytes, std::size_t left, std::size_t done) {
          return ::pwrite(descriptor_.Get(), bytes, left,
                          static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        }));
  }

  bool Seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) override {
    const int whence = origin == SeekOrigin::kBeginning ? SEEK_SET
                       : origin == SeekOrigin::kCurrent ? SEEK_CUR
                                                        : SEEK_END;
    const off_t moved = ::lseek(descriptor_.Get(), static_cast<off_t>(offset), whence);
    if (moved < 0) {
      // lseek fails with EINVAL when the result would be negative, which Windows reports as
      // ERROR_NEGATIVE_SEEK.
      return lastError_.Fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK : WindowsError(errno));
    }
    position = moved;
    return lastError_.Succeed();
  }

  bool Truncate(std::int64_t size) override {
    // ftruncate both shortens and lengthens; a lengthened file reads as zeros past the old end.
    return Result(::ftruncate(descriptor_.Get(), static_cast<off_t>(size)) == 0 ? 0 : errno);
  }

  bool GetStamp(FileStamp& stamp) override {
    struct stat info {};
    if (::fstat(descriptor_.Get(), &info) != 0) return lastError_.Fail(WindowsError(errno));
    stamp = StampOf(info);
    return lastError_.Succeed();
  }

 private:
  bool Result(int error) {
    return error == 0 ? lastError_.Succeed() : lastError_.Fail(WindowsError(error));
  }

  LastError& lastError_;
  Descriptor descriptor_;
};

// Answers Windows-style file calls by mapping each path through the PathMap to a host path, and
// turning host errors into Windows codes in lastError_. paths_ is a reference, so the PathMap must
// outlive this object.
class HostFileSystem : public FileSystem {
 public:
  explicit HostFileSystem(const PathMap& paths) : paths_(paths) {}

  std::int32_t GetLastError() override { return lastError_.Get(); }

  std::unique_ptr<File> OpenFile(std::string_view path, FileAccess access,
                                 FileCreation creation) override {
    auto host = Host(path);
    // A path the PathMap cannot map is a path not found.
    if (!host) return Refuse(ERROR_PATH_NOT_FOUND);
    const bool writing = access != FileAccess::kRead;
    // A read-only open can only open an existing file; asking it to create one is an invalid
    // parameter.
    if (!writing && creation != FileCreation::kOpenExisting) return Refuse(ERROR_INVALID_PARAMETER);
    // The process may run as root, which writes anything: the read-only
    // attribute is honoured here, as Windows does.
    struct stat info {};
    // The check is skipped for kCreateNew, where O_EXCL fails on any existing file anyway. It is
    // also skipped when stat fails, which leaves open to report why.
    if (writing && creation != FileCreation::kCreateNew && ::stat(host->c_str(), &info) == 0 &&
        S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
      return Refuse(ERROR_ACCESS_DENIED);
    }
    // O_NONBLOCK keeps a named pipe in the file's place from blocking the
    // open; it changes nothing for the regular files that are let through.
    int flags = O_CLOEXEC | O_NONBLOCK;
    flags |= access == FileAccess::kRead ? O_RDONLY : access == FileAccess::kWrite ? O_WRONLY : O_RDWR;
    // kCreateAlways truncates an existing file. kOpenExisting adds no O_CREAT, so a missing file
    // fails with ENOENT.
    if (creation == FileCreation::kCreateAlways) flags |= O_CREAT | O_TRUNC;
    if (creation == FileCreation::kCreateNew) flags |= O_CREAT | O_EXCL;
    const int descriptor = ::open(host->c_str(), flags, NewFileMode(path));
    if (descriptor < 0) {
      // open gives EEXIST only under O_CREAT with O_EXCL, that is for kCreateNew, and Windows
      // reports that case as ERROR_FILE_EXISTS.
      return Refuse(errno == EEXIST ? ERROR_FILE_EXISTS : WindowsErrorAt(errno, *host));
    }
    // The HostFile is made before the checks, so each early return below closes the descriptor
    // through it.
    auto file = std::make_unique<HostFile>(lastError_, descriptor);
    if (::fstat(descriptor, &info) != 0) return Refuse(WindowsError(errno));
    // A folder, a pipe or a device is no file to read or write.
    if (!S_ISREG(info.st_mode)) return Refuse(ERROR_ACCESS_DENIED);
    // Success is set only here, after fstat and the type check could still refuse.
    lastError_.Succeed();
    return file;
  }

  bool GetFileStamp(std::string_view path, FileStamp& stamp) override {
    struct stat info {};
    // Stat notes its own failure, so a false return already carries its error.
    if (!Stat(Host(path), info)) return false;
    stamp = StampOf(info);
    return lastError_.Succeed();
  }

  bool FileExists(std::string_view path) override {
    struct stat info {};
    if (!Stat(Host(path), info)) return false;
    // stat follows links, so a link to a file counts as a file. A folder answers false with
    // ERROR_FILE_NOT_FOUND.
    return S_ISDIR(info.st_mode) ? lastError_.Fail(ERROR_FILE_NOT_FOUND) : lastError_.Succeed();
  }

  bool DirectoryExists(std::string_view path) override {
    struct stat info {};
    if (!Stat(Host(path), info)) return false;
    return S_ISDIR(info.st_mode) ? lastError_.Succeed() : lastError_.Fail(ERROR_PATH_NOT_FOUND);
  }

  bool CopyFile(std::string_view from, std::string_view to, ExistingTarget existing) override {
    auto source = Host(from);
    auto target = Host(to);
    if (!source || !target) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    struct stat sourceStat {};
    // The source is opened and checked before the target is touched, so a missing source or a
    // folder as source leaves the target as it was.
    Descriptor in(::open(source->c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return lastError_.Fail(WindowsErrorAt(errno, *source));
    if (::fstat(in.Get(), &sourceStat) != 0) return lastError_.Fail(WindowsError(errno));
    if (S_ISDIR(sourceStat.st_mode)) return lastError_.Fail(ERROR_ACCESS_DENIED);
    // A read-only target refuses replacement, as on Windows.
    if (::access(target->c_str(), F_OK) == 0) {
      // Here an existing target gives ERROR_FILE_EXISTS, while MoveFile gives
      // ERROR_ALREADY_EXISTS.
      if (existing == ExistingTarget::kKeep) return lastError_.Fail(ERROR_FILE_EXISTS);
      if (GetAttributes(*target) & kAttributeReadOnly) return lastError_.Fail(ERROR_ACCESS_DENIED);
    }
    Descriptor out(
        ::open(target->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, NewFileMode(to)));
    if (out.Get() < 0) return lastError_.Fail(WindowsErrorAt(errno, *target));
    if (int error = CopyContents(in.Get(), out.Get()); error != 0) {
      return lastError_.Fail(WindowsError(error));
    }
    // The copy keeps the source's time and attributes.
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    ::futimens(out.Get(), times);
    if (!out.Close()) return lastError_.Fail(WindowsError(errno));
    // Attributes go over by path after the close: the read-only bit through chmod, the rest
    // through the extended attribute. Their result is not reported.
    SetAttributes(*target, GetAttributes(*source));
    return lastError_.Succeed();
  }

  bool MoveFile(std::string_view from, std::string_view to, ExistingTarget existing) override {
    auto source = Host(from);
    auto target = Host(to);
    if (!source || !target) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    struct stat info {};
    // lstat is used, so a link is moved as itself rather than through its target.
    if (::lstat(source->c_str(), &info) != 0) return lastError_.Fail(WindowsErrorAt(errno, *source));
    if (::lstat(target->c_str(), &info) == 0) {
      if (existing == ExistingTarget::kKeep) return lastError_.Fail(ERROR_ALREADY_EXISTS);
      // Windows replaces neither a folder nor a read-only file.
      if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0)) {
        return lastError_.Fail(ERROR_ACCESS_DENIED);
      }
    }
    // rename replaces an existing target in one step. Across file systems it fails with EXDEV,
    // which becomes ERROR_NOT_SAME_DEVICE.
    if (::rename(source->c_str(), target->c_str()) != 0) {
      return lastError_.Fail(WindowsErrorAt(errno, *target));
    }
    return lastError_.Succeed();
  }

  bool ReplaceFile(std::string_view replaced, std::string_view replacement) override {
    auto target = Host(replaced);
    auto source = Host(replacement);
    if (!target || !source) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    std::error_code error;
    // A link as the target is followed, so the link stays and the file it points to is replaced.
    // If canonical fails, the link path itself is used.
    if (fs::is_symlink(*target, error)) {
      fs::path resolved = fs::canonical(*target, error);
      if (!error) target = resolved;
    }
    struct stat existing {};
    if (::stat(target->c_str(), &existing) != 0) {
      return lastError_.Fail(WindowsErrorAt(errno, *target));
    }
    // The replaced file must be a regular file with the owner's write bit set, and writable for
    // this process.
    if (!S_ISREG(existing.st_mode) || (existing.st_mode & S_IWUSR) == 0 ||
        ::access(target->c_str(), W_OK) != 0) {
      return lastError_.Fail(ERROR_ACCESS_DENIED);
    }
    // The replacement takes the replaced file's permission bits, including setuid, setgid and
    // sticky, before the rename puts it in place. The extended attribute is not carried over.
    if (::chmod(source->c_str(), existing.st_mode & 07777) != 0 ||
        ::rename(source->c_str(), target->c_str()) != 0) {
      return lastError_.Fail(WindowsErrorAt(errno, *target));
    }
    return lastError_.Succeed();
  }

  bool DeleteFile(std::string_view path) override {
    auto host = Host(path);
    struct stat info {};
    if (!Stat(host, info)) return false;
    // Windows deletes no folder and no read-only file.
    if (S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0) {
      return lastError_.Fail(ERROR_ACCESS_DENIED);
    }
    if (::unlink(host->c_str()) != 0) return lastError_.Fail(WindowsErrorAt(errno, *host));
    return lastError_.Succeed();
  }

  bool RemoveDirectory(std::string_view path) override {
    auto host = Host(path);
    if (!host) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    // rmdir refuses a folder that still holds entries.
    if (::rmdir(host->c_str()) != 0) return lastError_.Fail(WindowsErrorAt(errno, *host));
    return lastError_.Succeed();
  }

  bool CreateDirectories(std::string_view path) override {
    auto host = Host(path);
    if (!host) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    std::error_code error;
    // The outcome is judged by the state afterwards. A folder there is success, even one that
    // already existed, and a file in the way is ERROR_ALREADY_EXISTS. Otherwise the library's
    // error value goes through WindowsErrorAt as an errno.
    fs::create_directories(*host, error);
    std::error_code ignored;
    if (fs::is_directory(*host, ignored)) return lastError_.Succeed();
    if (fs::exists(*host, ignored)) return lastError_.Fail(ERROR_ALREADY_EXISTS);
    return lastError_.Fail(error ? WindowsErrorAt(error.value(), *host) : ERROR_PATH_NOT_FOUND);
  }

  bool ListDirectory(std::string_view path, std::vector<FolderEntry>& entries) override {
    // entries is emptied first, so a failed open leaves it empty.
    entries.clear();
    auto host = Host(path);
    if (!host) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    DIR* folder = ::opendir(host->c_str());
    // The folder is the path here: missing, it is a path not found.
    if (folder == nullptr) {
      return lastError_.Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : WindowsError(errno));
    }
    std::unique_ptr<DIR, int (*)(DIR*)> closer(folder, ::closedir);
    for (;;) {
      // A null readdir means either the end of the folder, with errno unchanged, or a failure that
      // sets it. errno is reset before each call and checked after the loop.
      errno = 0;
      const dirent* entry = ::readdir(folder);
      if (entry == nullptr) break;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      // A link to a folder lists as a folder, as the folder it stands for.
      bool directory = entry->d_type == DT_DIR;
      // Some file systems give DT_UNKNOWN. In that case, and for links, fstatat relative to the
      // open folder follows the link; a broken link lists as a file.
      if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
        struct stat info {};
        directory = ::fstatat(::dirfd(folder), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
      }
      // Names go through FromHostName, so they come back spelled as the caller writes paths.
      entries.push_back({paths_.FromHostName(name), directory});
    }
    if (errno != 0) return lastError_.Fail(WindowsError(errno));
    return lastError_.Succeed();
  }

  std::uint32_t GetFileAttributes(std::string_view path) override {
    auto host = Host(path);
    struct stat info {};
    // On failure the answer is kInvalidFileAttributes, with the error already noted by Stat.
    if (!Stat(host, info)) return kInvalidFileAttributes;
    lastError_.Succeed();
    return AttributesOf(*host, info);
  }

  bool SetFileAttributes(std::string_view path, std::uint32_t attributes) override {
    auto host = Host(path);
    if (!host) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    // SetAttributes returns a code instead of noting it, which lets CopyFile call it without
    // touching the last error.
    const std::uint32_t error = SetAttributes(*host, attributes);
    return error == ERROR_SUCCESS ? lastError_.Succeed() : lastError_.Fail(error);
  }

  bool SetFileDosTime(std::string_view path, std::uint16_t dosDate, std::uint16_t dosTime) override {
    auto host = Host(path);
    if (!host) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    // The DOS date fills the high 16 bits and the time the low 16, forming one packed DOS
    // date-time. An empty result becomes ERROR_INVALID_PARAMETER.
    const auto seconds = UnixFromDosDateTime(static_cast<std::uint32_t>(dosDate) << 16 | dosTime);
    if (!seconds) return lastError_.Fail(ERROR_INVALID_PARAMETER);
    // Access and modification both get the same whole second.
    const struct timespec times[2] = {{static_cast<time_t>(*seconds), 0},
                                      {static_cast<time_t>(*seconds), 0}};
    if (::utimensat(AT_FDCWD, host->c_str(), times, 0) != 0) {
      return lastError_.Fail(WindowsErrorAt(errno, *host));
    }
    return lastError_.Succeed();
  }

  std::int64_t GetDiskFreeSpace(std::string_view path) override {
    // VolumeFolder gives an existing folder on the path's way, so statvfs works for a path not yet
    // created.
    auto folder = paths_.VolumeFolder(path);
    struct statvfs info {};
    if (!folder || ::statvfs(folder->c_str(), &info) != 0) {
      // errno is read only when a folder was found, since statvfs is then what failed.
      lastError_.Fail(folder ? WindowsError(errno) : ERROR_PATH_NOT_FOUND);
      return -1;
    }
    lastError_.Succeed();
    // f_bavail counts the blocks free to unprivileged users: 1000 blocks of 4096 bytes give
    // 4096000.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
  }

  std::uint32_t GetLogicalDrives() override {
    lastError_.Succeed();
    return paths_.LogicalDrives();
  }

  std::string GetCurrentDirectory() override {
    auto current = paths_.CurrentDirectory();
    // With no current folder the answer is an empty string and ERROR_PATH_NOT_FOUND.
    if (!current) {
      lastError_.Fail(ERROR_PATH_NOT_FOUND);
      return {};
    }
    lastError_.Succeed();
    return *current;
  }

  std::string GetWindowsDirectory() override {
    lastError_.Succeed();
    return paths_.WindowsDirectory();
  }

 private:
  std::optional<fs::path> Host(std::string_view path) const { return paths_.ToHost(path); }

  // Returns nullptr, so OpenFile can note the error and return an empty pointer in one statement.
  std::nullptr_t Refuse(std::int32_t error) {
    lastError_.Fail(error);
    return nullptr;
  }

  // stat of the host file a path names, with the failure noted.
  bool Stat(const std::optional<fs::path>& host, struct stat& info) {
    if (!host) return lastError_.Fail(ERROR_PATH_NOT_FOUND);
    if (::stat(host->c_str(), &info) != 0) return lastError_.Fail(WindowsErrorAt(errno, *host));
    return true;
  }

  // A writable file with no stored byte gets archive only, and a writable folder gets directory
  // only. The stored byte replaces the archive default, so a writable file whose stored byte is 0
  // reads as kAttributeNormal.
  static std::uint32_t AttributesOf(const fs::path& host, const struct stat& info) {
    std::uint32_t attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= kAttributeDirectory;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
    unsigned char stored = 0;
    // Only a one-byte read counts; a missing attribute or a file system without them counts as
    // absent. getxattr follows links.
    if (::getxattr(host.c_str(), kAttributeName, &stored, 1) == 1) {
      attributes |= stored & kStoredAttributes;
    } else if (!S_ISDIR(info.st_mode)) {
      attributes |= kAttributeArchive;  // Windows marks every new file for backup.
    }
    return attributes == 0 ? kAttributeNormal : attributes;
  }

  static std::uint32_t GetAttributes(const fs::path& host) {
    struct stat info {};
    // A stat failure gives kInvalidFileAttributes, whose bits then include kAttributeReadOnly for
    // any caller testing that bit.
    if (::stat(host.c_str(), &info) != 0) return kInvalidFileAttributes;
    return AttributesOf(host, info);
  }

  // ERROR_SUCCESS or why the attributes could not be set.
  static std::uint32_t SetAttributes(const fs::path& host, std::uint32_t attributes) {
    struct stat info {};
    if (::stat(host.c_str(), &info) != 0) return WindowsErrorAt(errno, host);
    // Keeps the permission bits and drops the file type.
    mode_t mode = info.st_mode & 07777;
    // Read-only clears all three write bits, but clearing it restores only the owner's: 0664
    // becomes 0444, then 0644.
    mode = (attributes & kAttributeReadOnly) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                                             : (mode | S_IWUSR);
    if (::chmod(host.c_str(), mode) != 0) return WindowsError(errno);
    auto stored = static_cast<unsigned char>(attributes & kStoredAttributes);
    // setxattr with flags 0 creates the attribute or replaces it.
    if (::setxattr(host.c_str(), kAttributeName, &stored, 1, 0) == 0) return ERROR_SUCCESS;
    // Without extended attributes only the read-only bit can be kept; the
    // call fails unless nothing else was asked for.
    return (attributes & (kAttributeHidden | kAttributeSystem)) == 0 ? ERROR_SUCCESS
                                                                      : ERROR_ACCESS_DENIED;
  }

  const PathMap& paths_;
  LastError lastError_;
};

}  // namespace

// The file system keeps the PathMap by reference; HostPathFiles, for one, passes itself.
std::unique_ptr<FileSystem> MakeHostFileSystem(const PathMap& paths) {
  return std::make_unique<HostFileSystem>(paths);
}

}  // namespace vk::platform
