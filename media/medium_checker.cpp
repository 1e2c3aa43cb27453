/*
 * Reads a finished medium the way setup would and collects errors and warnings into Problems,
 * changing nothing. Checker::Run finds the folder holding setup.inf (the medium's top or its
 * disk-1 folder), lints its raw text, then opens it and runs the checks in a fixed order. Volume
 * files are listed before file entries are followed through them. Following the entries fills the
 * extents, used volumes, file counts and largest archive that the later extent, program-item and
 * compression checks read. In compressed mode each file's archive is read across its volume
 * stretches and its entry looked up, and expanded only at depth kEverything.
 */
#include "media/medium_checker.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "core/data_volume.h"
#include "core/file_entry.h"
#include "core/numbered_key.h"
#include "core/picture_archive.h"
#include "media/archive_check.h"
#include "media/disk_layout.h"
#include "media/folder_files.h"
#include "media/ini_lint.h"
#include "media/medium_files.h"
#include "media/volume_span_stream.h"
#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/files/ini_file.h"

namespace vk::media {
namespace fs = std::filesystem;

namespace {

using platform::TIniFile;
using platform::UpperCase1252;

// Used for [directories] total when that key is missing.
constexpr std::int32_t kDefaultDirectoriesTotal = 250;

// A volume file found in one of the searched folders, with its size.
struct Volume {
  std::string path;  // relative to the medium's folder
  std::int64_t size = 0;
};

// A stretch of a volume that one file's data take.
struct Extent {
  // Upper-cased so extents sort and group per volume whatever case the s keys used.
  std::string volume;  // upper-case name
  std::string volumeName;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string file;            // "[Option_1] f3"
  std::string sizeKey;         // "[Option_1] z3"
  std::string offsetKey;       // "[Option_1] p3"
  // Set when this stretch continues data begun on an earlier volume. An overlap is then blamed on
  // that earlier volume being short.
  std::string previousVolume;  // for data that go on from another volume
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Joins names with commas, or gives "none" for an empty list.
std::string List(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

class Checker {
 public:
  Checker(const fs::path& medium, CheckDepth depth, Problems& problems)
      : files_(medium), depth_(depth), problems_(problems) {}

  void Run() {
    // Without setup.inf nothing else can be judged, so that error is the only one.
    if (!FindSourceFolder()) {
      problems_.Error(std::string(kDescriptionName),
                      "missing: neither the medium's folder nor its folder disk1 holds one");
      return;
    }
    // The raw bytes are linted apart from the parsed file, since the INI reader passes over what
    // the lint reports.
    const auto host = files_.ToHost(source_ + std::string(kDescriptionName));
    std::ifstream stream(*host, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(stream), {}};
    LintIniText(bytes, kDescriptionName, problems_);
    ini_.emplace(files_.Files(), source_ + std::string(kDescriptionName));
    mode_ = ini_->ReadInteger("compression", "mode", 0);

    // FindVolumes must come before CheckFiles, which needs lastVolume_. CheckFiles must come
    // before CheckExtents, CheckProgramItems and CheckCompression, which read what it gathered.
    CheckVersion();
    CheckTexts();
    FindVolumes();
    CheckFiles();
    CheckExtents();
    CheckPictures();
    CheckCarriedFiles();
    CheckProgramItems();
    CheckFileTypes();
    CheckRegistryEntries();
    CheckCompression();
  }

 private:
  // ---- where things lie

  bool FindSourceFolder() {
    platform::FileSystem& files = files_.Files();
    // With setup.inf at the top, the top folder alone is searched for volumes and source_ stays
    // empty.
    if (files.FileExists(kDescriptionName)) {
      searched_.push_back("");
      return true;
    }
    if (!files.FileExists(DiskFolderName(1) + "\\" + std::string(kDescriptionName))) return false;
    // Disk 1 first, then the other disks in the order of their numbers.
    std::map<std::int32_t, std::string> disks;
    std::error_code error;
    // Every direct subfolder whose name gives a disk number above 0 may hold volumes. The map
    // orders them by that number.
    for (fs::directory_iterator it(files_.Folder(), error), end; !error && it != end;
         it.increment(error)) {
      const std::string name = platform::FromUtf8(it->path().filename().string());
      const std::int32_t number = core::NumberAfter(name, "disk");
      if (number > 0 && it->is_directory(error)) disks.emplace(number, name + "\\");
    }
    for (const auto& [number, folder] : disks) searched_.push_back(folder);
    // setup.inf is then read from the first folder in number order.
    source_ = searched_.front();
    return true;
  }

  std::optional<Volume> FindVolume(const std::string& name) {
    const std::string upper = UpperCase1252(name);
    // Hits and misses are both cached, so each volume name is looked up on disk once.
    if (auto cached = volumes_.find(upper); cached != volumes_.end()) return cached->second;
    std::optional<Volume> found;
    // The first searched folder that holds the name wins, in disk number order.
    for (const std::string& folder : searched_) {
      const std::string path = folder + name;
      if (files_.Files().FileExists(path)) {
        std::error_code error;
        found = Volume{path, static_cast<std::int64_t>(fs::file_size(*files_.ToHost(path), error))};
        break;
      }
    }
    volumes_.emplace(upper, found);
    return found;
  }

  // Every volume file present, and the highest number among them.
  void FindVolumes() {
    // A file counts as a volume when VolumeNumberOf gives a number above 0. lastVolume_ keeps the
    // highest such number.
    for (const std::string& folder : searched_) {
      const auto host = files_.ToHost(folder.empty() ? "." : folder);
      std::error_code error;
      for (fs::directory_iterator it(*host, error), end; !error && it != end; it.increment(error)) {
        const std::string name = platform::FromUtf8(it->path().filename().string());
        const std::int32_t number = core::VolumeNumberOf(name);
        if (number == 0) continue;
        lastVolume_ = std::max(lastVolume_, number);
        // present_ keeps the first spelling of each name. A same-named file on another disk, in
        // any case, is warned about.
        if (!present_.emplace(UpperCase1252(name), name).second) {
          problems_.Warning(name,
                            "on more than one disk; setup takes the one in the folder of "
                            "the disk it asks for");
        }
      }
    }
  }

  // ---- setup.inf

  void CheckVersion() {
    static const std::array<std::pair<const char*, const char*>, 3> kVersion = {
        {{"versionname", "velmor-kit"}, {"version", "2"}, {"subversion", "0"}}};
    for (const auto& [key, wanted] : kVersion) {
      // "_" stands for a missing key, distinct from every wanted value.
      const std::string value = ini_->ReadString("velmor-kit", key, "_");
      if (value != wanted) {
        problems_.Error(KeyPlace("velmor-kit", key),
                        (value == "_" ? std::string("missing") : Quoted(value)) +
                            "; setup starts only with " + Quoted(wanted));
      }
    }
  }

  void CheckTexts() {
    // Each text l1 to l54 is expected in [language].
    for (int number = 1; number <= 54; ++number) {
      const std::string key = "l" + std::to_string(number);
      if (!ini_->ValueExists("language", key)) {
        problems_.Warning(KeyPlace("language", key), "missing; its place shows no text");
      }
    }
  }

  // Keys of a family that setup never reads, being beyond where it stops.
  void WarnKeysBeyond(std::string_view section, std::initializer_list<std::string_view> prefixes,
                      std::int32_t last, const std::string& why) {
    for (const std::string& key : ini_->ReadSection(section)) {
      for (std::string_view prefix : prefixes) {
        // With last 3, keys f4 and f10 are warned about.
        if (core::NumberAfter(key, prefix) > last) {
          problems_.Warning(KeyPlace(section, key), "never read: " + why);
        }
      }
    }
  }

  // The largest number after any of the prefixes among the section's keys, or 0 when none has one.
  std::int32_t HighestNumber(std::string_view section,
                             std::initializer_list<std::string_view> prefixes) const {
    std::int32_t highest = 0;
    for (const std::string& key : ini_->ReadSection(section)) {
      for (std::string_view prefix : prefixes)
        highest = std::max(highest, core::NumberAfter(key, prefix));
    }
    return highest;
  }

  // ---- files and volumes

  // The path below the target folder that setup gives a file, or none when
  // its folder is wrong.
  std::optional<std::string> TargetPathOf(std::int32_t component, std::int32_t number,
                                          const core::FileEntry& entry) {
    const std::string section = core::OptionSection(component);
    const std::string n = std::to_string(number);
    if (entry.FileName.empty()) {
      problems_.Error(KeyPlace(section, "f" + n), "an empty file name");
      return std::nullopt;
    }
    // Folder index 0 puts the file straight in the target folder.
    if (entry.FolderIndex == 0) return "\\" + entry.FileName;
    const std::string key = core::ComponentFolderKey(component, entry.FolderIndex);
    // "[]" marks a missing key, since a valid folder must begin with a backslash.
    const std::string folder = ini_->ReadString("directories", key, "[]");
    if (folder == "[]") {
      problems_.Error(KeyPlace(section, "d" + n), "[directories] " + key + " is missing");
      return std::nullopt;
    }
    if (folder.empty() || folder.front() != '\\' || folder.back() != '\\') {
      problems_.Error(KeyPlace("directories", key),
                      Quoted(folder) + ": a folder begins and ends with \"\\\"");
      return std::nullopt;
    }
    // A folder numbered beyond total is reported, but the path is still returned so the file's
    // other checks go on.
    const std::int32_t total = ini_->ReadInteger("directories", "total", kDefaultDirectoriesTotal);
    if (entry.FolderIndex > total) {
      problems_.Error(KeyPlace("directories", "total"),
                      std::to_string(total) + ", so setup never creates " + key +
                          ", the folder of " + KeyPlace(section, "f" + n));
    }
    return folder + entry.FileName;
  }

  // The stretches of the volumes that setup reads a file's data from, or
  // none when it cannot read them all.
  std::optional<std::vector<VolumeStretch>> Stretches(std::int32_t component, std::int32_t number,
                                                      const core::FileEntry& entry) {
    const std::string section = core::OptionSection(component);
    const std::string n = std::to_string(number);
    const std::string file = KeyPlace(section, "f" + n);
    Extent extent{.file = file,
                  .sizeKey = KeyPlace(section, "z" + n),
                  .offsetKey = KeyPlace(section, "p" + n)};
    // A negative size cannot be laid over volumes, so no stretch is made.
    if (entry.StoredSize < 0) {
      problems_.Error(extent.sizeKey, "a negative size");
      return std::nullopt;
    }
    // FirstVolume is the s key's text. FindVolume matches it regardless of case.
    std::string name = core::FirstVolumeName(entry.FirstVolume);
    auto volume = FindVolume(name);
    if (!volume) {
      std::string text = "the volume " + name + " is missing";
      // A hint is added when the s text differs from the usual spelling of its number.
      const std::string usual = core::VolumeNumberText(entry.FirstVolumeNumber());
      if (entry.FirstVolume != usual) text += " (is " + Quoted(usual) + " meant?)";
      problems_.Error(KeyPlace(section, "s" + n), text);
      return std::nullopt;
    }
    // Marked as used even for an empty file, so its volume is not warned about as holding no data.
    used_.insert(UpperCase1252(name));
    std::vector<VolumeStretch> stretches;
    // Zero-size data need no stretch and no offset check.
    if (entry.StoredSize == 0) return stretches;
    if (entry.Offset < 0 || entry.Offset >= volume->size) {
      problems_.Error(extent.offsetKey, "offset " + std::to_string(entry.Offset) +
                                            " lies beyond the end of " + name + " (" +
                                            std::to_string(volume->size) + " bytes)");
      return std::nullopt;
    }
    std::int64_t remaining = entry.StoredSize;
    std::int64_t offset = entry.Offset;
    // Each pass takes what the current volume holds past offset, then moves on to the next
    // numbered volume at offset 0. For example, 1000 bytes at offset 900 of a 1200-byte volume
    // take 300 there and 700 from the start of the next.
    for (std::int32_t changes = 0;; ++changes) {
      if (changes > 0) {
        const std::string next = core::DataVolumeName(entry.FirstVolumeNumber() + changes);
        volume = FindVolume(next);
        if (!volume) {
          // Past the highest volume present, the data run off the end. Otherwise a volume in the
          // middle is missing.
          if (entry.FirstVolumeNumber() + changes > lastVolume_) {
            problems_.Error(extent.sizeKey, "the data of " + file + " run " +
                                                std::to_string(remaining) +
                                                " bytes past the last volume, " + name);
          } else {
            problems_.Error(
                KeyPlace(section, "s" + n),
                "the volume " + next + ", where the data of " + file + " go on, is missing");
          }
          return std::nullopt;
        }
        extent.previousVolume = name;
        name = next;
        offset = 0;
        used_.insert(UpperCase1252(name));
      }
      // A volume with nothing past offset adds no stretch and no extent, and the walk moves on.
      const std::int64_t take = std::min(volume->size - offset, remaining);
      if (take > 0) {
        stretches.push_back({volume->path, offset, take});
        extent.volume = UpperCase1252(name);
        extent.volumeName = name;
        extent.start = offset;
        extent.end = offset + take;
        extents_.push_back(extent);
      }
      remaining -= take;
      if (remaining == 0) return stretches;
    }
  }

  void CheckFiles() {
    // Setup copies files only when [software] medium is given and is not -1.
    const bool copies = ini_->ReadInteger("software", "medium", -1) != -1;
    for (std::int32_t component = 1; component <= core::kOptionCount; ++component) {
      const std::string section = core::OptionSection(component);
      const std::vector<core::FileEntry> files = core::ReadFileList(*ini_, component);
      const auto count = static_cast<std::int32_t>(files.size());
      fileCounts_[component - 1] = count;
      // The list stops at its first missing f key, so numbered keys beyond that gap are never
      // read.
      WarnKeysBeyond(section, {"f"}, count,
                     "the list ends at f" + std::to_string(count + 1) + ", which is missing");
      std::int64_t installed = 0;
      std::int64_t stored = 0;
      bool sizesKnown = true;
      for (std::int32_t number = 1; number <= count; ++number) {
        const core::FileEntry& entry = files[number - 1];
        const auto target = TargetPathOf(component, number, entry);
        const auto stretches = Stretches(component, number, entry);
        // Stored sizes are summed for the Opt<k>_cs comparison below.
        stored += entry.StoredSize;
        // In modes other than 1, the stored bytes are the installed bytes.
        if (mode_ != 1) {
          installed += entry.StoredSize;
          continue;
        }
        // Counted before the entry checks, so a broken archive still counts toward the largest.
        largestArchive_ = std::max<std::int64_t>(largestArchive_, entry.StoredSize);
        // Without a target path or readable data the expanded size is unknown, so Opt<k>_space is
        // not compared for this component.
        if (!target || !stretches) {
          sizesKnown = false;
          continue;
        }
        // The archive is read straight across its stretches, even where they span volumes.
        VolumeSpanStream data(files_.Files(), *stretches);
        const EntryCheck check = CheckArchiveEntry(
            files_.Files(), data, core::EntryNameOf(*target),
            depth_ == CheckDepth::kEverything ? EntryData::kExpand : EntryData::kSkip);
        const std::string place = KeyPlace(section, "f" + std::to_string(number));
        if (ReportArchive(place, "the archive of " + entry.FileName, core::EntryNameOf(*target),
                          check)) {
          installed += check.expandedSize;
        } else {
          sizesKnown = false;
        }
      }
      // A component without files needs no medium key, space or archive total.
      if (count == 0) continue;
      if (!copies) {
        problems_.Error(KeyPlace("software", "medium"),
                        "missing or -1, so setup copies none of the files of " + section);
      }
      const std::string spaceKey = "Opt" + std::to_string(component) + "_space";
      const std::int32_t space = ini_->ReadInteger("software", spaceKey, 0);
      // Compared only when every file's installed size is known.
      if (sizesKnown && space < installed) {
        problems_.Error(KeyPlace("software", spaceKey),
                        std::to_string(space) + " bytes, below the " + std::to_string(installed) +
                            " bytes that the files of " + section + " take once installed");
      }
      const std::string compressedKey = "Opt" + std::to_string(component) + "_cs";
      // In mode 1, Opt<k>_cs is expected to equal the sum of the component's z keys.
      if (mode_ == 1 && ini_->ReadInteger("software", compressedKey, 0) != stored) {
        problems_.Warning(KeyPlace("software", compressedKey),
                          "not the " + std::to_string(stored) + " bytes of the archives of " +
                              section + "; setup measures its progress against it");
      }
    }
  }

  // Reports what an archive check found; true when setup expands the entry.
  bool ReportArchive(const std::string& place, const std::string& what, const std::string& entry,
                     const EntryCheck& check) {
    // A read failure comes first, then an entry lying beyond where TotalSize stops the walk, then
    // an entry that is simply absent.
    if (!check.failure.empty()) {
      problems_.Error(place, what + " fails: " + check.failure);
      return false;
    }
    if (!check.found && check.stoppedBefore) {
      problems_.Error(place, "setup never expands the entry " + Quoted(entry) + " of " + what +
                                 ": the archive's TotalSize ends the walk before it");
      return false;
    }
    if (!check.found) {
      problems_.Error(place, what + " holds no entry " + Quoted(entry) +
                                 ", which setup asks for (it holds: " + List(check.names) + ")");
      return false;
    }
    return true;
  }

  // Data of two files in one place, and bytes of a volume that no file
  // takes.
  void CheckExtents() {
    // Sorting by volume, start and end puts each volume's extents together in the order their data
    // begin.
    std::sort(extents_.begin(), extents_.end(), [](const Extent& a, const Extent& b) {
      return std::tie(a.volume, a.start, a.end) < std::tie(b.volume, b.start, b.end);
    });
    // Sweeps each volume's group, where reach is the furthest end so far and reaching is the
    // extent that got there. For example, extents 0–100, 100–250 and 300–400 in a 450-byte volume
    // warn about bytes 250 to 299 and about the last 50 bytes.
    for (auto group = extents_.begin(); group != extents_.end();) {
      auto groupEnd = std::find_if(group, extents_.end(),
                                   [&](const Extent& e) { return e.volume != group->volume; });
      const Extent* reaching = nullptr;
      std::int64_t reach = 0;
      for (auto it = group; it != groupEnd; ++it) {
        if (reaching != nullptr && it->start == reaching->start && it->end == reaching->end) {
          continue;  // two entries sharing the same data
        }
        // Starting before reach means this data overlap earlier data.
        if (it->start < reach) {
          // When the earlier extent continued from another volume, that volume held too few bytes,
          // so the continuing file's size key is named.
          if (!reaching->previousVolume.empty()) {
            problems_.Error(reaching->sizeKey, reaching->previousVolume +
                                                   " is short: the data of " + reaching->file +
                                                   " would go on in " + it->volumeName +
                                                   " over the data of " + it->file);
          } else {
            problems_.Error(it->offsetKey, "the data of " + it->file + " overlap those of " +
                                               reaching->file + " in " + it->volumeName);
          }
        } else if (it->start > reach) {
          problems_.Warning(it->volumeName, "bytes " + std::to_string(reach) + " to " +
                                                std::to_string(it->start - 1) +
                                                " belong to no file");
        }
        // An extent lying inside an earlier one leaves reach and reaching as they are.
        if (it->end > reach) {
          reach = it->end;
          reaching = &*it;
        }
      }
      // Bytes from the furthest end to the volume's size belong to no file.
      if (auto volume = FindVolume(group->volumeName); volume && volume->size > reach) {
        problems_.Warning(group->volumeName, "its last " + std::to_string(volume->size - reach) +
                                                 " bytes belong to no file");
      }
      group = groupEnd;
    }
    // Volumes that exist but that no entry's data reached.
    for (const auto& [upper, name] : present_) {
      if (!used_.contains(upper)) problems_.Warning(name, "no file's data lie on it");
    }
  }

  // ---- files beside setup.inf

  bool SourceFileExists(std::string_view name) {
    return files_.Files().FileExists(source_ + std::string(name));
  }

  // Opening and reading errors become a failure text, which ReportArchive turns into an error.
  EntryCheck CheckArchiveFile(std::string_view name, std::string_view entry) {
    try {
      platform::TFileStream archive(files_.Files(), source_ + std::string(name),
                                    platform::FileMode::kOpenRead);
      return CheckArchiveEntry(files_.Files(), archive, entry);
    } catch (const platform::Exception& error) {
      return {.failure = error.what()};
    }
  }

  void CheckPictures() {
    static const std::array<std::pair<const char*, const char*>, 4> kPictures = {
        {{"main", "back"}, {"main", "logo"}, {"main", "info"}, {"leader", "image"}}};
    for (const auto& [section, key] : kPictures) {
      const std::string value = ini_->ReadString(section, key, "_");
      // Pictures are optional, so a missing key means there is none.
      if (value == "_") continue;
      const std::string place = KeyPlace(section, key);
      if (!SourceFileExists(value)) {
        problems_.Error(place, "the picture " + value + " is missing");
        continue;
      }
      // In stored mode a picture need only exist. In mode 1 it is an archive whose entry name
      // PictureEntryName derives from the file name.
      if (mode_ != 1) continue;
      const std::string entry = core::PictureEntryName(value);
      ReportArchive(place, "the picture's archive " + value, entry, CheckArchiveFile(value, entry));
    }
  }

  void CheckCarriedFiles() {
    // "no" means no ReadMe, and it is also the value when the key is missing.
    const std::string readme = ini_->ReadString("velmor-kit", "readme", "no");
    if (readme != "no" && !SourceFileExists(readme)) {
      problems_.Error(KeyPlace("velmor-kit", "readme"), "the ReadMe " + readme + " is missing");
    }
    if (!SourceFileExists(kUninstallerName)) {
      problems_.Error(std::string(kUninstallerName),
                      "missing; setup installs the uninstaller from it");
    } else if (mode_ == 1) {
      ReportArchive(std::string(kUninstallerName), "the uninstaller's archive",
                    std::string(kUninstallerEntry),
                    CheckArchiveFile(kUninstallerName, kUninstallerEntry));
    }
    // A missing setup program is only a warning.
    if (!SourceFileExists(kSetupProgramName)) {
      problems_.Warning(std::string(kSetupProgramName), "the program is missing beside setup.inf");
    }
  }

  // ---- what the run creates from the files

  void CheckProgramItems() {
    // Without [prggrp], a default item is made from file 1 of component 1, so the warning is given
    // only when that file exists.
    if (!ini_->SectionExists("prggrp")) {
      if (fileCounts_[0] > 0) {
        problems_.Warning(KeyPlace("prggrp", "total"),
                          "missing, so setup creates the item [unbenannt_1] for file 1 of "
                          "component 1; total=0 creates none");
      }
      return;
    }
    // total defaults to 1 when the section exists without it.
    const std::int32_t total = ini_->ReadInteger("prggrp", "total", 1);
    WarnKeysBeyond("prggrp", {"o", "f", "p"}, total, "total is " + std::to_string(total));
    // Items beyond the highest key are all made of defaults, like the next one.
    const std::int32_t last = std::min(total, HighestNumber("prggrp", {"o", "f", "p"}) + 1);
    // Items are checked only up to one past the highest numbered key, since all later ones share
    // the defaults. With total 10 and keys up to o3, items 1 to 4 are checked.
    for (std::int32_t number = 1; number <= last; ++number) {
      const std::string n = std::to_string(number);
      // Missing o and f keys default to 1, like the default item.
      const std::int32_t component = ini_->ReadInteger("prggrp", "o" + n, 1);
      const std::int32_t file = ini_->ReadInteger("prggrp", "f" + n, 1);
      if (component < 1 || component > core::kOptionCount) {
        problems_.Warning(KeyPlace("prggrp", "o" + n),
                          "component " + std::to_string(component) +
                              " does not exist, so setup never creates the item");
      } else if (file < 1 || file > fileCounts_[component - 1]) {
        problems_.Error(KeyPlace("prggrp", "f" + n), "component " + std::to_string(component) +
                                                         " has no file " + std::to_string(file));
      }
    }
  }

  void CheckFileTypes() {
    // total defaults to 150. Numbered keys beyond it are warned about as never read.
    const std::int32_t total = ini_->ReadInteger("extensions", "total", 150);
    WarnKeysBeyond("extensions", {"e", "n", "o", "f"}, total, "total is " + std::to_string(total));
    const std::int32_t last = std::min(total, HighestNumber("extensions", {"e"}));
    for (std::int32_t number = 1; number <= last; ++number) {
      const std::string n = std::to_string(number);
      // A number without an e key defines no type and is skipped.
      if (!ini_->ValueExists("extensions", "e" + n)) continue;
      // The run builds the key names from these texts as they are.
      const std::string component = ini_->ReadString("extensions", "o" + n, "");
      // o "2" and f "3" look up [Option_2] f3. A component "02" would name a different section.
      const std::string file = ini_->ReadString("extensions", "f" + n, "");
      if (component.empty()) {
        problems_.Error(KeyPlace("extensions", "o" + n),
                        "missing: the component of the program that opens the type");
      } else if (!ini_->ValueExists("Option_" + component, "f" + file)) {
        problems_.Error(KeyPlace("extensions", "f" + n),
                        "component " + component + " has no file " + Quoted(file));
      }
    }
  }

  void CheckRegistryEntries() {
    // total defaults to 2. Entries are checked up to the smaller of total and the highest number
    // used.
    const std::int32_t total = ini_->ReadInteger("sysreg", "total", 2);
    WarnKeysBeyond("sysreg", {"k", "p", "e", "b"}, total, "total is " + std::to_string(total));
    const std::int32_t highest = HighestNumber("sysreg", {"k", "p", "e", "b"});
    for (std::int32_t number = 1; number <= std::min(total, highest); ++number) {
      const std::string n = std::to_string(number);
      // A number counts as an entry only when at least one of its four keys is given.
      const bool given =
          ini_->ValueExists("sysreg", "k" + n) || ini_->ValueExists("sysreg", "p" + n) ||
          ini_->ValueExists("sysreg", "e" + n) || ini_->ValueExists("sysreg", "b" + n);
      // A missing k reads as 0, so an entry given without one is also reported.
      const std::int32_t root = ini_->ReadInteger("sysreg", "k" + n, 0);
      if (given && (root < 1 || root > 3)) {
        problems_.Error(
            KeyPlace("sysreg", "k" + n),
            "root " + std::to_string(root) + " is not 1, 2 or 3; setup skips the entry");
      }
    }
    if (highest > 0 && !ini_->ValueExists("sysreg", "total")) {
      problems_.Warning(KeyPlace("sysreg", "total"),
                        "missing: setup writes entries 1 and 2 only and logs none of them, so the "
                        "uninstaller leaves them");
    }
  }

  void CheckCompression() {
    // Other modes are warned about, and every other check treats them as stored.
    if (mode_ != 0 && mode_ != 1) {
      problems_.Warning(
          KeyPlace("compression", "mode"),
          std::to_string(mode_) + ": setup adds size to the needs but expands nothing");
    }
    if (mode_ != 1) return;
    // The uninstaller's archive counts toward the largest archive too.
    if (auto uninstaller = files_.ToHost(source_ + std::string(kUninstallerName))) {
      std::error_code error;
      const auto size = fs::file_size(*uninstaller, error);
      if (!error) largestArchive_ = std::max<std::int64_t>(largestArchive_, size);
    }
    const std::int32_t size = ini_->ReadInteger("compression", "size", 0);
    // [compression] size is compared with the largest file, picture-independent archive found: the
    // file archives and the uninstaller.
    if (size < largestArchive_) {
      problems_.Warning(KeyPlace("compression", "size"),
                        std::to_string(size) + " bytes, below the largest archive (" +
                            std::to_string(largestArchive_) +
                            " bytes), which setup keeps on the target drive while expanding it");
    }
  }

  FolderFiles files_;
  CheckDepth depth_;
  Problems& problems_;
  std::optional<TIniFile> ini_;
  std::int32_t mode_ = 0;
  std::string source_;                 // the folder of setup.inf, "" or "disk1\"
  std::vector<std::string> searched_;  // folders that may hold volumes
  // Volumes looked up, by upper-cased name. nullopt records a volume looked for and not found.
  std::map<std::string, std::optional<Volume>> volumes_;
  std::map<std::string, std::string> present_;  // volume files there: upper-case name -> name
  // Upper-cased names of volumes that some entry's data reach.
  std::set<std::string> used_;
  // The highest volume number present on any disk. It tells a missing middle volume from data
  // running past the end.
  std::int32_t lastVolume_ = 0;
  std::vector<Extent> extents_;
  std::array<std::int32_t, core::kOptionCount> fileCounts_{};
  std::int64_t largestArchive_ = 0;
};

}  // namespace

// Runs one Checker over the medium and returns the problems it collected.
Problems CheckMedium(const fs::path& medium, CheckDepth depth) {
  Problems problems;
  Checker(medium, depth, problems).Run();
  return problems;
}

}  // namespace vk::media
