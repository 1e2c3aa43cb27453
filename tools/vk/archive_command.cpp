// vk archive: archives in the expander's format, for people on the host.
//   create ARCHIVE PATH... [--method lzh|rle|none] [--key K] [-C FOLDER]
//   list ARCHIVE
//   extract ARCHIVE [NAME...] [-C FOLDER] [--key K] [--unsafe-paths]
//   test ARCHIVE [--key K]
//
// Paths on the command line are host paths. Entry names are the paths of
// the files relative to FOLDER, in Windows-1252 with "\" between folders;
// create skips a file whose name Windows-1252 cannot hold, says so, and
// exits with "done in part".
// Extraction writes below FOLDER only: a name that begins with "\" or holds
// ".." is refused before anything is written, unless --unsafe-paths, and so
// is a name that leads through a symbolic link standing in FOLDER. A file
// that cannot be finished (a damaged entry, an interruption) is removed.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "compress/archive_exceptions.h"
#include "compress/archive_format.h"
#include "compress/archive_writer.h"
#include "compress/archiver.h"
#include "compress/summing_sink.h"
#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"
#include "platform/files/host_path_files.h"
#include "platform/files/stream.h"
#include "tools/vk/command_error.h"
#include "tools/vk/commands.h"
#include "tools/vk/removed_if_interrupted.h"
#include "tools/vk/terminal_text.h"

namespace vk::cli {
namespace {

namespace fs = std::filesystem;
using compress::ArchiveHeader;
using compress::EntryHeader;
using compress::MethodKind;
using platform::FileMode;
using platform::HostPathFiles;
using platform::SeekOrigin;
using platform::TFileStream;
using platform::TStream;

// Archive entries name their files in Windows-1252; the archive itself and
// the files put in are named as the host names them.
constexpr auto kWindowsText = platform::HostPathText::kWindows1252;
constexpr auto kHostText = platform::HostPathText::kHostBytes;

struct Options {
  std::string archive;
  std::vector<std::string> paths;  // create: files and folders; extract: names
  std::string method = "lzh";
  std::optional<std::int32_t> key;
  std::string folder;
  bool unsafePaths = false;
};


fs::path Absolute(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) throw CommandError(path + ": " + error.message());
  return absolute.lexically_normal();
}

fs::path FolderOption(const std::string& folder) {
  return folder.empty() ? fs::current_path() : Absolute(folder);
}

// Runs an action of the expander or the writer, turning their exceptions
// into one line for the terminal. hostPath is the host file the action is
// at, which a message may quote.
template <typename Action>
void Reporting(Action action, const std::string& hostPath = {}) {
  try {
    action();
  } catch (const platform::Exception& error) {
    throw CommandError(Printable(error.what(), hostPath));
  }
}

// ---- create

struct Source {
  fs::path host;
  fs::path relative;  // the entry's name as the host spells it
};

// The entry name of a relative host path; none when Windows-1252 cannot
// hold it, as the name would come back as another.
std::optional<std::string> EntryNameOf(const fs::path& relative) {
  const std::string utf8 = relative.string();
  std::string name = platform::FromUtf8(utf8);
  if (platform::ToUtf8(name) != utf8) return std::nullopt;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Each file is named by its path relative to base; one outside it by its
// own name (and a folder's files by the folder's name and their path in it).
// Relative arguments are taken in base, as tar's -C does.
void CollectSources(const std::string& argument, const fs::path& base,
                    std::vector<Source>& sources) {
  // Relative paths are taken in the folder the entries are named from.
  const fs::path path = (base / argument).lexically_normal();
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) throw CommandError(argument + ": no such file or folder");
  fs::path relative = path.lexically_relative(base);
  if (relative.empty() || *relative.begin() == ".." || relative == ".") {
    relative = relative == "." ? fs::path() : path.filename();
  }
  if (!fs::is_directory(status)) {
    if (!fs::is_regular_file(status)) throw CommandError(argument + ": not a regular file");
    sources.push_back({path, relative});
    return;
  }
  std::vector<fs::path> found;
  for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::end(it);
       it.increment(error)) {
    if (it->is_regular_file(error)) found.push_back(it->path());
  }
  if (error) throw CommandError(argument + ": " + error.message());
  // Sorted, so the same folder always gives the same archive.
  std::sort(found.begin(), found.end());
  for (const fs::path& file : found) {
    sources.push_back({file, relative / file.lexically_relative(path)});
  }
}

MethodKind MethodOption(const std::string& method) {
  if (method == "none") return MethodKind::mkStored;
  if (method == "rle") return MethodKind::mkRLE;
  return MethodKind::mkLZH;
}

void Create(const Options& options) {
  // Setup takes 0 for no key, so entries locked with it could never be opened.
  if (options.key == 0) throw CommandError("--key: 0 locks nothing; give another key", kExitUsage);
  const fs::path base = FolderOption(options.folder);
  const fs::path archive = Absolute(options.archive);
  std::vector<Source> sources;
  for (const std::string& argument : options.paths) CollectSources(argument, base, sources);
  // The archive being written is not one of its own entries.
  std::erase_if(sources, [&](const Source& source) {
    std::error_code error;
    return fs::equivalent(source.host, archive, error);
  });
  const std::size_t found = sources.size();
  std::erase_if(sources, [](const Source& source) {
    if (EntryNameOf(source.relative)) return false;
    std::cerr << "vk: " << source.relative.string()
              << ": skipped: the name has characters outside Windows-1252\n";
    return true;
  });
  if (sources.empty()) throw CommandError("no files to put into " + archive.string());

  // Setup stops once it has written the archive's total size, so empty
  // files at the end would never come out: they go first.
  std::stable_partition(sources.begin(), sources.end(), [](const Source& source) {
    std::error_code error;
    return fs::file_size(source.host, error) == 0 && !error;
  });
  if (std::all_of(sources.begin(), sources.end(), [](const Source& source) {
        std::error_code error;
        return fs::file_size(source.host, error) == 0;
      })) {
    std::cerr << "vk: warning: every file is empty; setup expands nothing from an archive whose "
                 "total size is 0\n";
  }

  const MethodKind method = MethodOption(options.method);
  HostPathFiles hostFiles(base, kHostText);
  platform::FileSystem& files = hostFiles.Files();
  // Written beside the archive and moved into place once complete, so a
  // failure or an interruption never leaves a damaged archive or destroys
  // an older one.
  const fs::path temporary = archive.string() + ".vk-partial";
  RemovedIfInterrupted interrupted;
  std::string at = temporary.string();
  try {
    Reporting([&] {
      TFileStream stream(files, temporary.string(), FileMode::kCreate);
      interrupted.Watch(temporary);
      compress::ArchiveWriter writer(stream, compress::MethodId(method));
      for (const Source& source : sources) {
        at = source.host.string();
        const std::string name = *EntryNameOf(source.relative);
        const EntryHeader header = writer.AddFile(files, source.host.string(), name,
                                                  {.method = method, .key = options.key});
        std::cout << Printable(name) << "  " << header.ExpandedSize << " -> "
                  << header.CompressedSize << '\n';
      }
      at = temporary.string();
      writer.Finish();
    }, at);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
  std::error_code error;
  fs::rename(temporary, archive, error);
  interrupted.Release();
  if (error) {
    fs::remove(temporary, error);
    throw CommandError(archive.string() + ": " + error.message());
  }
  if (sources.size() < found) {
    throw CommandError(std::to_string(found - sources.size()) + " of " + std::to_string(found) +
                           " files skipped",
                       kExitDoneInPart);
  }
}

// ---- reading

struct ListedEntry {
  EntryHeader header;
  std::string name;
  std::int64_t dataAt = 0;
};

struct Listing {
  ArchiveHeader header;
  std::vector<ListedEntry> entries;
  bool dataCut = false;  // the last entry's data ends before its size
};

// The archive's header; the message of one the expander cannot read names
// the archive, and says what a single-file archive is.
ArchiveHeader ReadHeader(TStream& archive, const std::string& argument) {
  try {
    return compress::ReadArchiveHeader(archive);
  } catch (const compress::EInvalidHeaderArchiveType& error) {
    throw CommandError(argument + ": a single-file archive, which setup cannot expand: " +
                       Printable(error.what()));
  } catch (const compress::EInvalidHeader& error) {
    throw CommandError(argument + ": " + Printable(error.what()));
  }
}

Listing ReadListing(TStream& archive, const std::string& argument) {
  Listing listing;
  listing.header = ReadHeader(archive, argument);
  const std::int64_t size = archive.Size();
  archive.SetPosition(compress::kArchiveHeaderSize);
  ListedEntry entry;
  while (compress::ReadEntryHeader(archive, entry.header, entry.name)) {
    compress::CheckEntryHeader(entry.header);
    entry.dataAt = archive.Position();
    listing.entries.push_back(entry);
    if (entry.dataAt + entry.header.CompressedSize > size) {
      listing.dataCut = true;
      break;
    }
    archive.SetPosition(entry.dataAt + entry.header.CompressedSize);
  }
  return listing;
}

std::string DateText(std::uint32_t fileDate) {
  const compress::DosDateTime value = compress::UnpackDosDateTime(fileDate);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value.year, value.month,
                value.day, value.hour, value.minute, value.second);
  return text;
}

std::string AttributeText(std::uint16_t attributes) {
  std::string text = "----";
  if (attributes & 0x01) text[0] = 'R';
  if (attributes & 0x02) text[1] = 'H';
  if (attributes & 0x04) text[2] = 'S';
  if (attributes & 0x20) text[3] = 'A';
  return text;
}

void WarnAboutTotal(const Listing& listing) {
  std::int64_t sum = 0;
  for (const ListedEntry& entry : listing.entries) sum += entry.header.ExpandedSize;
  if (sum != listing.header.TotalSize) {
    std::cerr << "vk: warning: the header's total size is " << listing.header.TotalSize
              << " bytes but the entries hold " << sum
              << "; setup stops expanding once it has written the total\n";
  }
  if (listing.dataCut) std::cerr << "vk: warning: the archive ends inside the last entry's data\n";
}

// The archive, opened for reading through the host view by its host path.
class OpenArchive {
 public:
  explicit OpenArchive(const std::string& argument) : host_(fs::current_path(), kHostText) {
    const std::string path = Absolute(argument).string();
    try {
      stream_ = std::make_unique<TFileStream>(host_.Files(), path, FileMode::kOpenRead);
    } catch (const platform::EFOpenError& error) {
      throw CommandError("cannot open the archive: " + Printable(error.what(), path));
    }
  }
  TStream& Stream() { return *stream_; }

 private:
  HostPathFiles host_;
  std::unique_ptr<TFileStream> stream_;
};

void List(const Options& options) {
  OpenArchive open(options.archive);
  Reporting([&] {
    TStream& stream = open.Stream();
    const Listing listing = ReadListing(stream, options.archive);
    std::printf("%10s %10s %-6s %-19s %-4s %-6s %s\n", "expanded", "stored", "method", "date",
                "attr", "locked", "name");
    for (const ListedEntry& entry : listing.entries) {
      const EntryHeader& h = entry.header;
      std::printf("%10d %10d %-6s %-19s %-4s %-6s %s\n", h.ExpandedSize, h.CompressedSize,
                  compress::DescribeMethodByte(h.MethodKind).c_str(), DateText(h.FileDate).c_str(),
                  AttributeText(h.FileAttr).c_str(), h.Locked() ? "locked" : "-",
                  Printable(entry.name).c_str());
    }
    std::printf("%zu entries, method %s, total size %d\n", listing.entries.size(),
                Printable(listing.header.CompressID).c_str(), listing.header.TotalSize);
    std::fflush(stdout);
    WarnAboutTotal(listing);
  });
}

// ---- extract

// Why a name may not be written below the chosen folder, or empty text.
std::string UnsafeReason(std::string_view name, bool unsafePaths) {
  if (name.empty()) return "has no name";
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    return "has control characters in its name";
  }
  if (name.find(':') != std::string_view::npos) return "names a drive, which this host has not";
  if (unsafePaths) return {};
  if (name.front() == '\\' || name.front() == '/') {
    return "is an absolute path (give --unsafe-paths to write it there)";
  }
  for (std::string_view part : platform::PathParts(name, platform::PathSeparators::kBackslashSlash)) {
    if (part == "..") return "leads out of the folder with \"..\" (give --unsafe-paths to allow it)";
  }
  return {};
}

// The path the expander writes an entry to: relative names in the chosen
// folder, which ".\" names (so that it also makes folders of one or two
// letters, "db\", which it leaves alone at the start of a path). Windows
// takes "/" between folders too, but the expander makes folders only up
// to a "\".
std::string TargetOf(std::string path) {
  if (path.empty() || path.front() != '\\') path = ".\\" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The first symbolic link on the way from folder down to file, if any.
// Extraction makes no links, so one found there was put by someone else
// and may lead anywhere; a file outside folder (--unsafe-paths) is only
// looked at itself.
std::optional<fs::path> LinkOnTheWay(const fs::path& folder, const fs::path& file) {
  const fs::path relative = file.lexically_relative(folder);
  const bool inside = !relative.empty() && *relative.begin() != "..";
  fs::path reached = inside ? folder : file.parent_path();
  for (const fs::path& part : inside ? relative : file.filename()) {
    reached /= part;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(reached, error);
    if (fs::is_symlink(status)) return reached;
    if (!fs::exists(status)) break;
  }
  return std::nullopt;
}

// The expander as extract runs it: the file of an entry that fails, or is
// being written when vk is interrupted, is removed, so that no damaged file
// stays behind.
class ExtractingArchiver : public compress::TArchiver {
 public:
  explicit ExtractingArchiver(HostPathFiles& files) : TArchiver(files.Files()), host_(files) {}

  // What was written so far is complete and stays.
  void KeepWritten() {
    unfinished_.reset();
    interrupted_.Release();
  }
  void RemoveUnfinished() {
    if (!unfinished_) return;
    std::error_code ignored;
    fs::remove(*unfinished_, ignored);
    KeepWritten();
  }

 protected:
  std::unique_ptr<TStream> CreateOutputFile(const std::string& path) override {
    std::unique_ptr<TStream> file = TArchiver::CreateOutputFile(path);
    unfinished_ = host_.ToHost(path);
    if (unfinished_) interrupted_.Watch(*unfinished_);
    return file;
  }

 private:
  HostPathFiles& host_;
  std::optional<fs::path> unfinished_;
  RemovedIfInterrupted interrupted_;
};

bool Wanted(const std::vector<std::string>& names, std::string_view name) {
  return names.empty() || std::any_of(names.begin(), names.end(), [&](const std::string& wanted) {
           return platform::EqualIgnoringCase(wanted, name);
         });
}

void Extract(const Options& options) {
  OpenArchive open(options.archive);
  const fs::path folder = FolderOption(options.folder);
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    throw CommandError(folder.string() + ": no such folder");
  }
  std::vector<std::string> names;
  for (const std::string& name : options.paths) names.push_back(platform::FromUtf8(name));

  HostPathFiles files(folder, kWindowsText);
  Reporting([&] {
    TStream& stream = open.Stream();
    // Every name is judged before anything is written.
    const Listing listing = ReadListing(stream, options.archive);
    for (const ListedEntry& entry : listing.entries) {
      if (!Wanted(names, entry.name)) continue;
      const std::string reason = UnsafeReason(entry.name, options.unsafePaths);
      if (!reason.empty()) {
        throw CommandError("entry \"" + Printable(entry.name) + "\" " + reason);
      }
      const std::optional<fs::path> host = files.ToHost(TargetOf(entry.name));
      if (!host) continue;
      if (const auto link = LinkOnTheWay(folder, host->lexically_normal())) {
        throw CommandError("entry \"" + Printable(entry.name) + "\" would be written through the "
                           "symbolic link " + link->string() + ", which extract does not follow");
      }
    }
    for (const std::string& name : names) {
      if (std::none_of(listing.entries.begin(), listing.entries.end(), [&](const auto& entry) {
            return platform::EqualIgnoringCase(entry.name, name);
          })) {
        throw CommandError("no entry named \"" + Printable(name) + "\" in " + options.archive);
      }
    }

    // Relative names land in the chosen folder, the current folder of the
    // file functions.
    ExtractingArchiver archiver(files);
    archiver.SetTargetPath(".\\");
    archiver.MakeDirectories = true;
    archiver.ExceptionOnFileError = true;
    archiver.CheckStoredSums = true;
    archiver.Key = options.key.value_or(0);
    std::string entry;  // the one being written, as the terminal shows it
    archiver.OnCheckFile = [&](std::string& path, compress::TProcessMode) {
      archiver.KeepWritten();
      std::replace(path.begin(), path.end(), '/', '\\');
      entry = Printable(path.starts_with(".\\") ? path.substr(2) : path);
      std::cout << entry << '\n' << std::flush;
    };
    compress::NameList written = names;
    try {
      archiver.ExpandArchive(stream, names.empty() ? nullptr : &written);
    } catch (const platform::Exception& error) {
      archiver.RemoveUnfinished();
      if (entry.empty()) throw;
      throw CommandError("entry \"" + entry + "\": " + Printable(error.what()));
    }
    archiver.KeepWritten();
    WarnAboutTotal(listing);
  });
}

// ---- test

void Test(const Options& options) {
  OpenArchive open(options.archive);
  int failed = 0;
  std::size_t count = 0;
  Reporting([&] {
    TStream& stream = open.Stream();
    const Listing listing = ReadListing(stream, options.archive);
    HostPathFiles files(fs::current_path(), kWindowsText);
    compress::TArchiver archiver(files.Files());
    archiver.Key = options.key.value_or(0);
    archiver.CheckStoredSums = true;
    archiver.MethodKindOf(listing.header.CompressID);
    count = listing.entries.size();
    for (const ListedEntry& entry : listing.entries) {
      const EntryHeader& h = entry.header;
      stream.SetPosition(entry.dataAt);
      compress::SummingSink sink;
      std::string result = "OK";
      try {
        if (h.MethodKind > static_cast<std::uint8_t>(MethodKind::mkCustom)) {
          throw compress::EUnrecognizedCompressionMethod();
        }
        const auto kind = static_cast<MethodKind>(h.MethodKind);
        archiver.ExpandEntry(sink, stream, h.CompressedSize, h.ExpandedSize, kind,
                             listing.header.CompressID, h.Checksum, h.Locked());
        if (sink.size != h.ExpandedSize) {
          result = "WRONG SIZE: " + std::to_string(sink.size) + " bytes instead of " +
                   std::to_string(h.ExpandedSize);
        }
      } catch (const platform::Exception& error) {
        result = std::string("FAILED: ") + Printable(error.what());
        // Setup would install such data as it is.
        if (h.MethodKind == static_cast<std::uint8_t>(MethodKind::mkStored)) {
          result += " (stored data, which setup does not check)";
        }
      }
      if (result != "OK") ++failed;
      std::cout << Printable(entry.name) << ": " << result << '\n';
    }
    std::cout << std::flush;
    WarnAboutTotal(listing);
  });
  if (failed > 0) {
    throw CommandError(std::to_string(failed) + " of " + std::to_string(count) +
                       " entries failed the test");
  }
}

}  // namespace

void AddArchiveCommand(CLI::App& app) {
  CLI::App* archive = app.add_subcommand("archive", "Create, list, extract and test archives");
  archive->require_subcommand(1);
  auto options = std::make_shared<Options>();

  CLI::App* create = archive->add_subcommand("create", "Put files and folders into an archive");
  create->add_option("archive", options->archive, "The archive to write")->required();
  create->add_option("paths", options->paths, "Files and folders to put in")->required();
  create->add_option("--method", options->method, "How entries are stored")
      ->check(CLI::IsMember({"lzh", "rle", "none"}));
  create->add_option("--key", options->key,
                     "Lock every entry with this key (not 0), so that setup expands it only "
                     "with the key. The lock hides nothing: the data is stored as without it, only "
                     "its checksum changes");
  create->add_option("-C,--directory", options->folder,
                     "Name entries relative to this folder (default: the current folder)");
  create->callback([options] { Create(*options); });

  CLI::App* list = archive->add_subcommand("list", "Show the entries of an archive");
  list->add_option("archive", options->archive, "The archive to read")->required();
  list->callback([options] { List(*options); });

  CLI::App* extract = archive->add_subcommand("extract", "Write the entries of an archive");
  extract->add_option("archive", options->archive, "The archive to read")->required();
  extract->add_option("names", options->paths, "Entries to write (default: all)");
  extract->add_option("-C,--directory", options->folder,
                      "Write into this folder (default: the current folder)");
  extract->add_option("--key", options->key, "Key for locked entries");
  extract->add_flag("--unsafe-paths", options->unsafePaths,
                    "Write entries with absolute names or \"..\" where they point");
  extract->callback([options] { Extract(*options); });

  CLI::App* test = archive->add_subcommand("test", "Expand every entry into nothing and check it");
  test->add_option("archive", options->archive, "The archive to read")->required();
  test->add_option("--key", options->key, "Key for locked entries");
  test->callback([options] { Test(*options); });
}

}  // namespace vk::cli
