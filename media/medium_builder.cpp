/*
 * Builds a medium in a temporary folder beside its place and renames that folder into place only
 * after every step has passed. Builder::Run fixes the order. First the request and the template
 * are checked and the plan is made from the template. Then the product files go into data volumes,
 * stored as they are or compressed one archive each through a scratch file, and the files beside
 * setup.inf are copied or archived onto disk 1. Finally setup.inf is written from the template
 * with edits computed from what was stored, and the finished folder is checked. Any failure throws
 * EMediumError, and PartialMedium's destructor then removes the temporary folder.
 */
#include "media/medium_builder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

#include "compress/archive_format.h"
#include "compress/archive_writer.h"
#include "core/data_volume.h"
#include "media/description_edits.h"
#include "media/folder_files.h"
#include "media/ini_lint.h"
#include "media/medium_checker.h"
#include "media/medium_files.h"
#include "media/medium_plan.h"
#include "core/numbered_key.h"
#include "media/product_folder.h"
#include "media/volume_writer.h"
#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/files/host_path_files.h"
#include "platform/files/ini_file.h"
#include "platform/files/stream.h"

namespace vk::media {
namespace fs = std::filesystem;

namespace {

using compress::MethodKind;
using platform::TIniFile;

// The largest size or sum that setup.inf can state, INT32_MAX. File sizes, archive sizes and
// component totals above it are refused.
constexpr std::int64_t kLargestSize = std::numeric_limits<std::int32_t>::max();
// Archive entries carry the archive bit only: an installed file that came
// read-only could not be removed by the uninstaller.
constexpr std::uint16_t kEntryAttributes = 0x20;
// The scratch file that each file's archive passes through.
constexpr std::string_view kScratchName = "compress.tmp";
// The uninstall log's room beyond its entries: header, identity, texts.
constexpr std::int64_t kLogAllowance = 4096;
// What one entry of the log adds besides its path: "f1234=" and a line end.
constexpr std::int64_t kLogEntryAllowance = 16;

// Ends an archive of one entry. The expander leaves the walk once it has
// written TotalSize bytes, before it reads the next entry, so an archive
// whose one entry is empty, written with TotalSize 0, would expand nothing
// and setup would silently leave the file out; TotalSize 1 lets the walk
// reach the entry, and the archive's end stops it after.
void FinishArchive(compress::ArchiveWriter& writer) {
  writer.Finish(writer.TotalSize() == 0 ? std::optional<std::int32_t>(1) : std::nullopt);
}

// A host path in a message, which is Windows-1252 text.
std::string Shown(const fs::path& host) { return platform::FromUtf8(host.string()); }

// Reads a whole file as bytes. A file that cannot be opened throws EMediumError with the errno
// text.
std::string Bytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw EMediumError(Shown(file) + ": cannot be read: " + std::strerror(errno));
  return {std::istreambuf_iterator<char>(stream), {}};
}

// Tells whether a folder looks like a medium: setup.inf at its top, or in its disk-1 folder.
bool HoldsDescription(const fs::path& folder) {
  FolderFiles files(folder);
  return files.Files().FileExists(kDescriptionName) ||
         files.Files().FileExists(DiskFolderName(1) + "\\" + std::string(kDescriptionName));
}

// True when every component of folder leads path, compared part by part, so /a/bc is not inside
// /a/b. A path counts as inside itself.
bool IsInside(const fs::path& path, const fs::path& folder) {
  auto [folderEnd, pathIt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

// Refuses a bad request before anything is written: the volume size range, the three input files,
// nested folders, and an existing medium place.
void CheckRequest(const BuildRequest& request) {
  if (request.volumeSize < 0 || request.volumeSize > kLargestSize) {
    throw EMediumError("a volume size is 0 (one volume) or 1 to 2147483647 bytes, not " +
                       std::to_string(request.volumeSize));
  }
  const auto needFile = [](const fs::path& path, const std::string& what) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
      throw EMediumError(Shown(path) + ": no such file (" + what + ")");
  };
  needFile(request.templateFile, "the template");
  needFile(request.setupProgram, "the setup program");
  needFile(request.uninstaller, "the uninstaller");

  std::error_code error;
  // Both paths are made canonical as far as they exist, so a medium that does not exist yet still
  // compares.
  const fs::path product = fs::weakly_canonical(request.product, error);
  const fs::path medium = fs::weakly_canonical(request.medium, error);
  // Nesting is refused both ways. A product inside the medium would be removed along with an old
  // medium when it is replaced.
  if (IsInside(medium, product) || IsInside(product, medium)) {
    throw EMediumError(Shown(request.medium) +
                       ": the medium and the product folder must lie apart, neither in the other");
  }
  // A place that does not exist, not even as a dangling link, needs no replace flag.
  if (fs::symlink_status(request.medium, error).type() == fs::file_type::not_found) return;
  if (!request.replace) {
    throw EMediumError(Shown(request.medium) + " already exists; --force replaces a medium");
  }
  // Only a folder that is empty or holds setup.inf may be replaced, so the replace flag cannot
  // wipe an unrelated folder.
  if (!fs::is_directory(request.medium, error) ||
      (!fs::is_empty(request.medium, error) && !HoldsDescription(request.medium))) {
    throw EMediumError(Shown(request.medium) +
                       " is no medium (it holds no setup.inf); it is not "
                       "replaced");
  }
}

// The temporary folder a medium is made in, beside its place; removed
// unless it became the medium.
class PartialMedium {
 public:
  // Creates the parent folder, then a uniquely named hidden folder ".<name>.partial-XXXXXX" in
  // that same parent, so the final rename stays within one folder.
  explicit PartialMedium(const fs::path& medium) {
    const fs::path parent = fs::absolute(medium).parent_path();
    std::error_code error;
    fs::create_directories(parent, error);
    std::string pattern =
        (parent / ("." + medium.filename().string() + ".partial-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw EMediumError(Shown(parent) + ": cannot make a folder there: " + std::strerror(errno));
    }
    path_ = pattern;
    // mkdtemp makes the folder for its owner alone; a medium is for all.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path_.c_str(), 0777 & ~mask);
  }
  // Removes the folder unless Commit cleared path_. This is what discards a build that an
  // exception ended.
  ~PartialMedium() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  PartialMedium(const PartialMedium&) = delete;
  PartialMedium& operator=(const PartialMedium&) = delete;

  const fs::path& Path() const { return path_; }

  // Moves an old medium aside to "<partial>.old", renames the partial folder to the medium's name,
  // and deletes the old medium only after that succeeds.
  void Commit(const fs::path& medium, bool replace) {
    std::error_code error;
    fs::path old;
    if (replace && fs::exists(medium, error)) {
      old = path_.string() + ".old";
      fs::rename(medium, old, error);
      if (error) throw EMediumError(Shown(medium) + ": cannot be replaced: " + error.message());
    }
    // RENAME_NOREPLACE makes the rename fail rather than overwrite something that appeared at the
    // medium's place meanwhile. On failure the old medium is renamed back before the throw.
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, medium.c_str(), RENAME_NOREPLACE) != 0) {
      const int failure = errno;
      if (!old.empty()) fs::rename(old, medium, error);
      throw EMediumError(Shown(medium) + ": cannot be put in place: " + std::strerror(failure));
    }
    // Clearing path_ keeps the destructor from deleting the medium just put in place.
    path_.clear();
    if (!old.empty()) fs::remove_all(old, error);
  }

 private:
  fs::path path_;
};

// Where a file's data went.
struct StoredData {
  // The volume and offset that become the file's s and p keys.
  VolumePlace place;
  // Bytes written to the volumes: the file size when stored, the archive size when compressed. It
  // becomes the z key.
  std::int64_t size = 0;
};

// Holds the state that one build passes between its steps: the plan, the place of every stored
// file, the largest archive, and the names taken on disk 1.
class Builder {
 public:
  Builder(const BuildRequest& request, const BuildEvents& events)
      : request_(request), events_(events), product_(request.product) {}

  BuildSummary Run() {
    CheckRequest(request_);
    ReadTemplate();
    const TIniFile description(hostFiles_.Files(), request_.templateFile);
    plan_ = PlanMedium(description, request_.templateFile.parent_path(), product_,
                       request_.compression ? PictureForm::kArchive : PictureForm::kAsIs);
    // total_ is the sum of installed bytes that every progress report is measured against.
    for (const PlannedComponent& component : plan_.components) total_ += component.InstalledBytes();

    // From here on, any throw leaves through partial's destructor, which removes everything built
    // so far.
    PartialMedium partial(request_.medium);
    folder_ = partial.Path();
    disk1_ = DiskFolder(folder_, request_.layout, 1);
    fs::create_directories(disk1_);
    files_.emplace(folder_);
    // The data and carried files must be written before WriteDescription, whose edits read stored_
    // and largestArchive_. Archived pictures and the uninstaller also raise largestArchive_.
    WriteData();
    WriteCarriedFiles();
    WriteDescription(description);
    Check();
    // The scratch archive is deleted before the rename so it is not part of the committed medium.
    if (request_.compression) fs::remove(folder_ / kScratchName);
    partial.Commit(request_.medium, request_.replace);
    return summary_;
  }

 private:
  void Warn(const Problem& problem) {
    if (events_.onWarning) events_.onWarning(problem);
  }

  void Progress(std::int64_t done) {
    if (events_.onProgress) events_.onProgress(done, total_);
  }

  // Lints the raw template first. An error stops the build before any plan is made, and warnings
  // go to onWarning.
  void ReadTemplate() {
    Problems problems;
    LintIniText(Bytes(request_.templateFile),
                platform::FromUtf8(request_.templateFile.filename().string()), problems);
    for (const Problem& problem : problems.All()) {
      if (problem.severity == Severity::kError) {
        throw EMediumError(problem.place + ": " + problem.text);
      }
      Warn(problem);
    }
  }

  // ---- data

  [[noreturn]] static void Changed(const std::string& place, const ProductFile& file) {
    throw EMediumError(place + ": " + Shown(file.host) +
                       " changed while the build read it; build again when it rests");
  }

  // Stats the file by path. A missing file is reported as vanished, not as changed.
  static FileIdentity IdentityNow(const std::string& place, const ProductFile& file) {
    struct stat status {};
    if (::stat(file.host.c_str(), &status) != 0) {
      throw EMediumError(place + ": " + Shown(file.host) + " vanished during the build");
    }
    return FileIdentity::Of(status);
  }

  // Copies a product file into the volumes as it is. Its identity is compared with the one the
  // plan recorded, once after opening and once after copying. A short copy, an extra byte or a new
  // identity means the file changed during the build.
  StoredData StoreFile(const std::string& place, const ProductFile& file) {
    if (file.Size() > kLargestSize) {
      throw EMediumError(place + ": " + Shown(file.host) +
                         " has more than 2147483647 bytes, more than setup.inf can state");
    }
    const int descriptor = ::open(file.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
      throw EMediumError(place + ": " + Shown(file.host) +
                         (errno == ENOENT
                              ? std::string(" vanished during the build")
                              : ": cannot be read: " + std::string(std::strerror(errno))));
    }
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
      int descriptor;
      ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !(FileIdentity::Of(status) == file.identity)) {
      Changed(place, file);
    }
    // The place is asked for before Append writes, so it names where this file's data begin.
    const StoredData stored{volumes_->Next(file.Size()), file.Size()};
    const std::int64_t appended = volumes_->Append(descriptor, file.Size());
    // The read must hit end of file. A byte beyond the planned size means the file grew.
    char extra;
    if (appended != file.Size() || ::read(descriptor, &extra, 1) != 0 ||
        ::fstat(descriptor, &status) != 0 || !(FileIdentity::Of(status) == file.identity)) {
      Changed(place, file);
    }
    return stored;
  }

  // Compresses one product file into the scratch archive, then appends that archive to the
  // volumes. The source's identity is compared before and after compressing, so an edit made
  // meanwhile is caught. The volumes and the z key get the archive's size, not the file's.
  StoredData CompressFile(const std::string& place, const PlannedFile& file, std::int64_t done) {
    if (!(IdentityNow(place, file.source) == file.source.identity)) Changed(place, file.source);
    const std::int64_t size = file.source.Size();
    try {
      FolderFiles product(product_.Root());
      platform::TFileStream source(product.Files(), file.source.relativePath,
                                   platform::FileMode::kOpenRead);
      platform::TFileStream archive(files_->Files(), kScratchName, platform::FileMode::kCreate);
      compress::ArchiveWriter writer(archive, compress::MethodId(*request_.compression));
      // Progress moves in proportion within this file. With done 10000, size 2000 and 50 percent,
      // it reports 11000.
      writer.OnShowProgress = [&](std::int32_t& percent) { Progress(done + size * percent / 100); };
      // The entry is named after the file's target path, the same name the checker asks for. Its
      // date is the source's modification time, in whole seconds.
      writer.AddEntry(core::EntryNameOf(file.targetPath), source, size,
                      {.method = *request_.compression,
                       .fileDate = compress::DosDateTimeFromUnix(file.source.identity.modifiedNs /
                                                                 1'000'000'000),
                       .fileAttr = kEntryAttributes});
      FinishArchive(writer);
    } catch (const platform::EReadError&) {
      Changed(place, file.source);
    } catch (const platform::EFOpenError&) {
      throw EMediumError(place + ": " + Shown(file.source.host) + " vanished during the build");
    } catch (const EMediumError&) {
      // EMediumError passes through unchanged. Any other platform error is rethrown with the place
      // in front.
      throw;
    } catch (const platform::Exception& error) {
      throw EMediumError(place + ": " + error.what());
    }
    if (!(IdentityNow(place, file.source) == file.source.identity)) Changed(place, file.source);

    const fs::path scratch = folder_ / kScratchName;
    // The size of the finished archive, which is what the volumes receive.
    const std::int64_t archiveSize = static_cast<std::int64_t>(fs::file_size(scratch));
    if (archiveSize > kLargestSize) {
      throw EMediumError(place +
                         ": the archive has more than 2147483647 bytes, more than "
                         "setup.inf can state");
    }
    const int descriptor = ::open(scratch.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw EMediumError(Shown(scratch) + ": cannot be read");
    const StoredData stored{volumes_->Next(archiveSize), archiveSize};
    const std::int64_t appended = volumes_->Append(descriptor, archiveSize);
    ::close(descriptor);
    if (appended != archiveSize) throw EMediumError(Shown(scratch) + ": came up short");
    return stored;
  }

  void WriteData() {
    // The callback gives the file path of any volume the writer asks for, creating that volume's
    // disk folder first.
    volumes_.emplace(
        [this](std::int32_t volume) {
          const fs::path folder = DiskFolder(folder_, request_.layout, volume);
          fs::create_directories(folder);
          return folder / core::DataVolumeName(volume);
        },
        request_.volumeSize);
    std::int64_t done = 0;
    for (std::int32_t component = 1; component <= core::kOptionCount; ++component) {
      const auto& files = plan_.components[component - 1].files;
      // The component's installed total must fit its Opt<k>_space, so it is checked before any of
      // its files is stored.
      if (plan_.components[component - 1].InstalledBytes() > kLargestSize) {
        throw EMediumError(KeyPlace("software", "Opt" + std::to_string(component) + "_space") +
                           ": the files of " + core::OptionSection(component) +
                           " take more than 2147483647 bytes, more than setup.inf can state");
      }
      for (std::size_t index = 0; index < files.size(); ++index) {
        const PlannedFile& file = files[index];
        const std::string place =
            KeyPlace(core::OptionSection(component), "f" + std::to_string(index + 1));
        if (events_.onReadFile) events_.onReadFile(file.source.host);
        // stored_ gets one entry per planned file, in plan order. Edits relies on this when it
        // pairs files[index] with stored_[index].
        stored_[component - 1].push_back(request_.compression ? CompressFile(place, file, done)
                                                              : StoreFile(place, file.source));
        // In compressed mode this is the archive that setup holds on the target drive while
        // expanding. SetupFolderBytes reads it.
        largestArchive_ = std::max(largestArchive_, stored_[component - 1].back().size);
        // Progress counts source bytes, not the bytes stored.
        done += file.source.Size();
        ++summary_.files;
        Progress(done);
      }
    }
    // Volumes are finished only if some file was stored. With no files the summary reports 0
    // volumes.
    if (summary_.files > 0) volumes_->Finish();
    summary_.volumes = summary_.files > 0 ? volumes_->VolumeCount() : 0;
    summary_.dataBytes = volumes_->TotalBytes();
  }

  // ---- files beside setup.inf

  // Takes a name on disk 1 for a file; the same file may be named twice.
  bool Claim(const std::string& name, const fs::path& source, const std::string& owner) {
    // A name that reads as a data volume's would be counted as one by the checker's volume search.
    if (core::VolumeNumberOf(name) > 0) {
      throw EMediumError(owner + ": " + name + " is the name of a data volume");
    }
    // Names are upper-cased, so two that differ only in case clash.
    auto [it, added] =
        claimed_.emplace(platform::UpperCase1252(name), std::make_pair(source, owner));
    if (added) return true;
    // The same source under the same name is taken once, and false tells the caller to skip the
    // copy. Names claimed with an empty source never match, so they are never shared.
    if (!source.empty() && it->second.first == source) return false;
    throw EMediumError(owner + ": the medium holds " + name + " already, for " + it->second.second);
  }

  // Copies a file to disk 1, converting its Windows-1252 name to UTF-8 for the host, then sets its
  // permissions. Either failure throws.
  void CopyTo(const fs::path& source, const std::string& name, fs::perms permissions) {
    const fs::path target = disk1_ / platform::ToUtf8(name);
    std::error_code error;
    fs::copy_file(source, target, error);
    if (!error) fs::permissions(target, permissions, error);
    if (error) throw EMediumError(Shown(target) + ": cannot be written: " + error.message());
  }

  // Wraps a carried file in a one-entry archive named name on disk 1. files_ takes Windows paths,
  // so disk 1's folder and a backslash go in front unless the layout is one folder.
  void ArchiveTo(const fs::path& source, const std::string& name, std::string_view entry) {
    const std::string bytes = Bytes(source);
    const std::string path =
        (request_.layout == DiskLayout::kOneFolder ? "" : DiskFolderName(1) + "\\") + name;
    try {
      platform::TFileStream archive(files_->Files(), path, platform::FileMode::kCreate);
      compress::ArchiveWriter writer(archive, compress::MethodId(*request_.compression));
      writer.AddEntry(entry, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                      {.method = *request_.compression, .fileAttr = kEntryAttributes});
      FinishArchive(writer);
    } catch (const platform::Exception& error) {
      throw EMediumError(name + ": " + error.what());
    }
    // The archive's size counts toward the largest archive that setup must hold.
    largestArchive_ =
        std::max<std::int64_t>(largestArchive_, fs::file_size(disk1_ / platform::ToUtf8(name)));
  }

  // Setup is executable by all. The other files are readable by all and writable by the owner
  // only.
  void WriteCarriedFiles() {
    const fs::perms file = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;
    const fs::perms program =
        file | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // The fixed names are claimed first with no source, so a picture, the ReadMe or the registry
    // file can never take them.
    Claim(std::string(kDescriptionName), {}, std::string(kDescriptionName));
    Claim(std::string(kSetupProgramName), {}, "the setup program");
    Claim(std::string(kUninstallerName), {}, "the uninstaller");
    CopyTo(request_.setupProgram, std::string(kSetupProgramName), program);
    if (request_.compression) {
      ArchiveTo(request_.uninstaller, std::string(kUninstallerName), kUninstallerEntry);
    } else {
      CopyTo(request_.uninstaller, std::string(kUninstallerName), file);
    }
    if (plan_.registry) {
      Claim(std::string(kRegistryFileName), plan_.registry->source,
            KeyPlace(plan_.registry->section, plan_.registry->key));
      CopyTo(plan_.registry->source, std::string(kRegistryFileName), file);
    }
    for (const CarriedFile& picture : plan_.pictures) {
      // A picture named by two keys with the same source is written once.
      if (!Claim(picture.name, picture.source, KeyPlace(picture.section, picture.key))) continue;
      if (request_.compression) {
        ArchiveTo(picture.source, picture.name, picture.entryName);
      } else {
        CopyTo(picture.source, picture.name, file);
      }
    }
    if (plan_.readme) {
      Claim(plan_.readme->name, plan_.readme->source, KeyPlace("velmor-kit", "readme"));
      CopyTo(plan_.readme->source, plan_.readme->name, file);
    }
  }

  // ---- setup.inf

  DescriptionEdits Edits(const TIniFile& description) const {
    // Collects the changes that turn the template into the written setup.inf: new file lists,
    // sizes, counts, picture names and compression keys.
    DescriptionEdits edits;
    edits.RemoveSection(kTemplateSection);
    for (std::int32_t component = 1; component <= core::kOptionCount; ++component) {
      const std::string section = core::OptionSection(component);
      // Every numbered f, d, s, p, z and folder key of the template is dropped first, so no
      // leftover entry survives past the new list.
      edits.Remove(section, [](std::string_view key) {
        for (std::string_view prefix : {"f", "d", "s", "p", "z", "folder"}) {
          if (core::NumberAfter(key, prefix) > 0) return true;
        }
        return false;
      });
      const PlannedComponent& planned = plan_.components[component - 1];
      for (std::size_t index = 0; index < planned.files.size(); ++index) {
        const PlannedFile& file = planned.files[index];
        const StoredData& stored = stored_[component - 1][index];
        const std::string n = std::to_string(index + 1);
        // Each file gets five keys: name, folder index, first volume, offset and stored size.
        edits.Set(section, "f" + n, file.fileName);
        edits.Set(section, "d" + n, std::to_string(file.folderIndex));
        edits.Set(section, "s" + n, core::VolumeNumberText(stored.place.volume));
        edits.Set(section, "p" + n, std::to_string(stored.place.offset));
        edits.Set(section, "z" + n, std::to_string(stored.size));
      }
      if (planned.files.empty()) continue;
      const std::string k = std::to_string(component);
      const std::int64_t installed = planned.InstalledBytes();
      // A larger Opt<k>_space from the template is kept. With 5000 given and 3000 installed, 5000
      // stays.
      const std::int32_t given = description.ReadInteger("software", "Opt" + k + "_space", 0);
      edits.Set("software", "Opt" + k + "_space",
                std::to_string(std::max<std::int64_t>(given, installed)));
      // Opt<k>_cs is the sum of this component's archive sizes, which must also fit an int32.
      if (request_.compression) {
        std::int64_t archives = 0;
        for (const StoredData& stored : stored_[component - 1]) archives += stored.size;
        if (archives > kLargestSize) {
          throw EMediumError(KeyPlace("software", "Opt" + k + "_cs") + ": the archives of " +
                             section + " take more than 2147483647 bytes");
        }
        edits.Set("software", "Opt" + k + "_cs", std::to_string(archives));
      }
    }
    // medium=1 is added only when files exist and the template does not give the key. A value from
    // the template is kept.
    if (summary_.files > 0 && !description.ValueExists("software", "medium")) {
      edits.Set("software", "medium", "1");
    }
    for (const KeyValue& added : plan_.addedFolders)
      edits.Set(added.section, added.key, added.value);
    if (plan_.directoriesTotal) {
      edits.Set("directories", "total", std::to_string(*plan_.directoriesTotal));
    }
    for (const KeyValue& replaced : plan_.replacedValues) {
      edits.Set(replaced.section, replaced.key, replaced.value);
    }
    for (const CarriedFile& picture : plan_.pictures)
      edits.Set(picture.section, picture.key, picture.name);
    if (plan_.readme) edits.Set("velmor-kit", "readme", plan_.readme->name);
    edits.Set("compression", "mode", request_.compression ? "1" : "0");
    // A placeholder. WriteDescription replaces it once the written file exists to be measured.
    if (request_.compression) edits.Set("compression", "size", "0");
    return edits;
  }

  // What an installation needs on the target drive besides its files: the
  // setup folder holds the largest archive (compress.tmp), the copy of
  // setup.inf, the ReadMe and the uninstall log.
  std::int64_t SetupFolderBytes(const TIniFile& written) const {
    // Example, with no [directories] keys and no ReadMe: a largest archive of 50000, two files
    // with 20-byte paths and a 3000-byte setup.inf give 50000+4096+2×36+3010 = 57178.
    std::int64_t bytes = largestArchive_ + kLogAllowance;
    for (const PlannedComponent& component : plan_.components) {
      for (const PlannedFile& file : component.files) {
        bytes += static_cast<std::int64_t>(file.targetPath.size()) + kLogEntryAllowance;
      }
    }
    for (const std::string& key : written.ReadSection("directories")) {
      bytes += static_cast<std::int64_t>(written.ReadString("directories", key, "").size()) +
               kLogEntryAllowance;
    }
    if (plan_.readme) bytes += static_cast<std::int64_t>(fs::file_size(plan_.readme->source));
    // setup.tmp, with room for the digits of this value.
    bytes += static_cast<std::int64_t>(fs::file_size(written.FileName())) + 10;
    // Clamped so the value fits the integer that setup reads.
    return std::min(bytes, kLargestSize);
  }

  // Applies the edits to a new setup.inf on disk 1. In compressed mode the size key depends on the
  // written file itself, so it is set after the other edits.
  void WriteDescription(const TIniFile& description) {
    try {
      TIniFile written(hostFiles_.Files(), disk1_ / kDescriptionName);
      Edits(description).WriteTo(description, written);
      if (request_.compression) {
        written.WriteString("compression", "size", std::to_string(SetupFolderBytes(written)));
      }
      written.UpdateFile();
    } catch (const platform::EIniFileError& error) {
      throw EMediumError(error.what());
    }
  }

  // Checks the finished folder without expanding file archives. Any error stops the build before
  // the rename, and warnings go to onWarning.
  void Check() {
    const Problems problems = CheckMedium(folder_, CheckDepth::kWithoutFileArchives);
    for (const Problem& problem : problems.All()) {
      if (problem.severity == Severity::kError) {
        throw EMediumError(problem.place + ": " + problem.text);
      }
      Warn(problem);
    }
  }

  // References to the caller's request and events, which must outlive the Builder.
  const BuildRequest& request_;
  const BuildEvents& events_;
  // The template and the description written are host files.
  platform::HostPathFiles hostFiles_;
  ProductFolder product_;
  MediumPlan plan_;
  std::int64_t total_ = 0;
  fs::path folder_;
  fs::path disk1_;
  // These can only be made once the temporary folder exists, hence optional.
  std::optional<FolderFiles> files_;
  std::optional<VolumeWriter> volumes_;
  // One list per component, in the plan's file order.
  std::array<std::vector<StoredData>, core::kOptionCount> stored_;
  // The largest file archive or carried archive written, in bytes.
  std::int64_t largestArchive_ = 0;
  // Names taken on disk 1, upper-cased, each with its source and an owner to name in a clash.
  std::map<std::string, std::pair<fs::path, std::string>> claimed_;
  BuildSummary summary_;
};

}  // namespace

// Runs one build on a copy of the request whose medium path is normalized.
BuildSummary BuildMedium(const BuildRequest& request, const BuildEvents& events) {
  // "medium/" names the folder medium, beside which the build happens.
  BuildRequest named = request;
  named.medium = request.medium.lexically_normal();
  // A trailing separator leaves an empty filename. "out/medium/" stays as it is after normalizing,
  // and parent_path gives "out/medium", so the partial folder goes beside it, not inside.
  if (!named.medium.has_filename()) named.medium = named.medium.parent_path();
  return Builder(named, events).Run();
}

}  // namespace vk::media
