// vk media: installation media.
//   build PRODUCT_DIR --description TEMPLATE -o MEDIUM [options]
//                     makes a medium from a product folder and a template
//   check MEDIUM      reads a medium as setup will; one line per problem
//   describe MEDIUM   prints what setup.inf yields, one "Field: value" line each

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/setup_description.h"
#include "core/source_folder.h"
#include "media/medium_builder.h"
#include "media/medium_checker.h"
#include "platform/base/code_page.h"
#include "platform/files/file_system.h"
#include "platform/machine/machine.h"
#include "tools/vk/command_error.h"
#include "tools/vk/commands.h"
#include "tools/vk/prefix_option.h"
#include "tools/vk/terminal_text.h"

namespace vk::cli {
namespace {

// A message box's text for the terminal: its "\r" is a line break.
std::string MessageText(std::string text) {
  // Each carriage return becomes a newline in place, so a "\r\n" pair turns into two line breaks
  // ("a\r\nb" prints with a blank line between).
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  // The conversion runs only after the byte-wise replacement, so it sees the "\n" bytes.
  return platform::ToUtf8(text);
}

// One "Name: value" line per field, with the value passed through Printable before it reaches the
// terminal.
void Field(const std::string& name, const std::string& value) {
  std::cout << name << ": " << Printable(value) << '\n';
}
// Integers are printed in decimal through to_string, so a size of 1457664 prints as "Space:
// 1457664".
void Field(const std::string& name, std::int64_t value) { Field(name, std::to_string(value)); }
// Booleans print as the words true and false, not as 1 and 0.
void Flag(const std::string& name, bool value) { Field(name, value ? "true" : "false"); }

// Prints the description in a fixed order, with the target folder and program group last; those
// two come from the read result, not from the description.
void PrintDescription(const core::SetupReadResult& result) {
  const core::SetupDescription& d = result.description;
  Field("LanguageName", d.LanguageName);
  Field("LanguageCode", d.LanguageCode);
  // Texts is read from index 1 through kStartTextCount inclusive, so element 0 is never printed
  // and the labels match the indices (l1 is Texts[1]).
  for (int n = 1; n <= core::kStartTextCount; ++n) Field("Texts.l" + std::to_string(n), d.Texts[n]);
  // Three title lines, stored from index 0 but labelled from 1: TitleLines.1 is TitleLines[0].
  for (int line = 0; line < 3; ++line) {
    Field("TitleLines." + std::to_string(line + 1), d.TitleLines[line]);
    Field("TitleColors." + std::to_string(line + 1), d.TitleColors[line]);
  }
  Field("BackPicture", d.BackPicture);
  Field("InfoPicture", d.InfoPicture);
  Field("LogoPicture", d.LogoPicture);
  Field("InfoText", d.InfoText);
  Field("WizardPicture", d.WizardPicture);
  Field("WizardNote", d.WizardNote);
  Field("WizardNoteColor", d.WizardNoteColor);
  Flag("OfferStandard", d.OfferStandard);
  Flag("OfferMinimal", d.OfferMinimal);
  Flag("OfferFromMedium", d.OfferFromMedium);
  Flag("OfferCustom", d.OfferCustom);
  Flag("Option1Locked", d.Option1Locked);
  // Options are numbered from 1 in the labels but stored from 0, so Options.1 is d.Options[0] and
  // Options.kOptionCount is the last element.
  for (int k = 1; k <= core::kOptionCount; ++k) {
    const core::InstallOption& option = d.Options[k - 1];
    std::string prefix = "Options." + std::to_string(k) + ".";
    Field(prefix + "Name", option.name);
    Flag(prefix + "Standard", option.standard);
    Flag(prefix + "Minimal", option.minimal);
    Flag(prefix + "Custom", option.custom);
    Flag(prefix + "ProgramItems", option.programItems);
    Field(prefix + "Space", option.space);
    Field(prefix + "CompressedSize", option.compressedSize);
  }
  Field("CompressionMode", d.CompressionMode);
  Field("CompressionSize", d.CompressionSize);
  Field("TotalStandard", d.TotalStandard);
  Field("TotalMinimal", d.TotalMinimal);
  Field("TotalCustom", d.TotalCustom);
  Field("TargetFolder", result.targetFolder);
  Field("ProgramGroup", result.programGroup);
}

void Describe(const std::string& medium, const std::string& prefix) {
  std::error_code error;
  // The error_code overload makes an unreadable or missing path a false result, so it is reported
  // as this message instead of escaping as a filesystem_error.
  if (!std::filesystem::is_directory(medium, error)) {
    throw CommandError("no such medium folder: " + medium);
  }
  // The medium is seen as setup would see it: as the drive of a program in
  // the medium's folder. Describing only reads: the machine is not made.
  platform::Machine machine(ResolvePrefix(prefix),
                            {.programPath = std::filesystem::path(medium) / "setup",
                             .opening = platform::MachineOpening::kReadOnly});
  // Every read of the medium goes through this file system bound to the machine, so paths resolve
  // through the machine's drives.
  auto files = platform::MakeHostFileSystem(machine);
  core::SetupReadResult result =
      core::ReadSetupDescription(*files, core::SourceFolderOf(machine.ProgramPath()));
  // Only a loaded description is printed; both failures throw with the text setup would show in
  // its message box, turned into terminal lines.
  switch (result.outcome) {
    case core::SetupReadOutcome::kLoaded:
      PrintDescription(result);
      return;
    case core::SetupReadOutcome::kFileMissing:
      throw CommandError(MessageText(core::kSetupMissingMessage));
    case core::SetupReadOutcome::kVersionConflict:
      throw CommandError(MessageText(core::kVersionConflictMessage));
  }
}

// ---- build

namespace fs = std::filesystem;

// Shown as the footer of "vk media build --help"; the raw string begins with a newline, so the
// notes start on their own line.
constexpr const char* kBuildNotes = R"(
The template is a setup.inf written without the keys the builder fills in:
sN, pN and zN of every file, OptN_space (raised to the component's installed
bytes), OptN_cs, [compression] mode and size, and [software] medium when it
is missing. Template-only keys, left out of the written setup.inf:
  [Option_K] folderN=PATH   component K takes every file and folder below
                            PATH in the product folder ("." all of it)
  [prggrp] fN=PATH          an item or a file type may name its file by its
  [extensions] fN=PATH      path below the target folder instead of a number
  [medium] registry=FILE    the .reg file shipped as zsys.re_
Pictures, the ReadMe and the .reg file are named relative to the template's
folder and go beside setup.inf under their own names; compressed, a picture
must be a .bmp and becomes an archive named with its last letter "_"
(back.bm_ holds back.bmp), and uninst.ex_ holds the entry uninst32.ex_.
[compression] size covers the setup folder on the target drive: the largest
archive (compress.tmp), setup.inf, the ReadMe and the uninstall log.

--disks lays the medium out for floppies: MEDIUM/disk1 holds setup,
setup.inf, the pictures, the ReadMe, uninst.ex_, zsys.re_ and zdata_01.dsk;
MEDIUM/diskN holds zdata_0N.dsk. The volume size counts the data volumes only.

The medium is built in a hidden folder beside MEDIUM and renamed when
complete and checked; an interrupted build leaves no MEDIUM.)";

// Filled by CLI11 from the build command's arguments; volumeSize and compress stay text until
// Build interprets them, with defaults "0" (one volume) and "none" (files stored).
struct BuildOptions {
  std::string product;
  std::string description;
  std::string medium;
  std::string volumeSize = "0";
  std::string compress = "none";
  bool disks = false;
  std::string setup;
  std::string uninstaller;
  bool force = false;
};

// Accepts "floppy" or a whole non-negative decimal number. "1440k" fails because stoll stops after
// 4 of 5 characters; "-1" fails on the sign check; "" throws inside stoll, leaving value at -1; a
// number too large for long long throws out_of_range, which resets used to 0.
std::int64_t VolumeSize(const std::string& text) {
  if (text == "floppy") return media::kFloppyVolumeSize;
  std::size_t used = 0;
  long long value = -1;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || value < 0) {
    throw CommandError("--volume-size: " + text + " is neither a number of bytes nor floppy");
  }
  return value;
}

// A program beside the running vk, as the build puts them.
fs::path BesideVk(const std::string& name) {
  std::error_code error;
  // Resolves the running executable through the Linux /proc link; if that fails, the bare name is
  // returned and is then looked up relative to the current directory.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path(name) : self.parent_path() / name;
}

// An explicitly given path is returned without any check; only the default beside vk must exist as
// a regular file, otherwise the error names the option to use.
fs::path ProgramOption(const std::string& given, const std::string& name, const std::string& option,
                       const std::string& what) {
  if (!given.empty()) return given;
  const fs::path beside = BesideVk(name);
  std::error_code error;
  if (!fs::is_regular_file(beside, error)) {
    throw CommandError("no " + what + " beside vk (" + beside.string() + "); name one with " +
                       option);
  }
  return beside;
}

// One line on a terminal that rewrites itself, at most ten times a second.
class ProgressLine {
 public:
  // Drawing is enabled only when stderr is a terminal; otherwise Show returns at once, open_ never
  // becomes true and End prints nothing.
  explicit ProgressLine(std::string label) : label_(std::move(label)), shown_(::isatty(2) == 1) {}
  ~ProgressLine() { End(); }

  void Show(std::int64_t done, std::int64_t total) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // Updates closer than 100 ms to the last drawn one are dropped, except the final one (done >=
    // total), so 100% is always shown; last_ starts at the clock's epoch, so the first call always
    // draws.
    if (done < total && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const double megabytes = 1024.0 * 1024.0;
    // "\r" moves back to the start of the line so each update overwrites the last. The percentage
    // uses integer division, e.g. 512 of 1024 gives 50%; a total of 0 shows 100%.
    std::fprintf(stderr, "\r%s: %3d%% (%.1f of %.1f MB)", label_.c_str(),
                 total > 0 ? static_cast<int>(done * 100 / total) : 100, done / megabytes,
                 total / megabytes);
    // Marks that the cursor now sits after progress text with no newline.
    open_ = true;
    if (done >= total) End();
  }

  // Ends the line at most once: a second call, or a call with nothing drawn, prints nothing.
  void End() {
    if (open_) std::fputs("\n", stderr);
    open_ = false;
  }

 private:
  std::string label_;
  bool shown_;
  bool open_ = false;
  std::chrono::steady_clock::time_point last_{};
};

void Build(const BuildOptions& options) {
  media::BuildRequest request;
  request.product = options.product;
  request.templateFile = options.description;
  request.medium = options.medium;
  // VolumeSize and both ProgramOption lookups can throw, and all of them run before BuildMedium,
  // so a bad option stops the command before any building starts.
  request.volumeSize = VolumeSize(options.volumeSize);
  // With "none" the request's compression keeps its default; CLI11's IsMember check allows only
  // these three values.
  if (options.compress == "rle") request.compression = compress::MethodKind::mkRLE;
  if (options.compress == "lzh") request.compression = compress::MethodKind::mkLZH;
  request.layout =
      options.disks ? media::DiskLayout::kFolderPerDisk : media::DiskLayout::kOneFolder;
  request.setupProgram = ProgramOption(options.setup, "setup", "--setup", "setup program");
  request.uninstaller =
      ProgramOption(options.uninstaller, "uninst-vk", "--uninstaller", "uninstaller uninst-vk");
  request.replace = options.force;

  ProgressLine progress("building " + options.medium);
  media::BuildEvents events;
  // Captures progress by reference; progress lives until this function returns, after BuildMedium
  // has finished.
  events.onProgress = [&](std::int64_t done, std::int64_t total) { progress.Show(done, total); };
  events.onWarning = [&](const media::Problem& problem) {
    // Ends an open progress line first, so the warning starts on a line of its own instead of
    // being appended to the progress text.
    progress.End();
    std::cerr << "vk: " << Printable(media::FormatProblem(problem)) << '\n';
  };
  const media::BuildSummary summary = media::BuildMedium(request, events);
  // Closes the progress line in case the last update seen was below the total and left it open.
  progress.End();
  // E.g. "out: 120 files, 1 volume, 5000 bytes of data"; only exactly one volume takes the
  // singular.
  std::cout << options.medium << ": " << summary.files << " files, " << summary.volumes
            << (summary.volumes == 1 ? " volume, " : " volumes, ") << summary.dataBytes
            << " bytes of data\n";
}

// ---- check

void Check(const std::string& medium) {
  std::error_code error;
  if (!fs::is_directory(medium, error)) throw CommandError("no such medium folder: " + medium);
  // Every problem is printed, errors and warnings alike, before the counts decide the outcome.
  const media::Problems problems = media::CheckMedium(medium);
  for (const media::Problem& problem : problems.All()) {
    std::cout << Printable(media::FormatProblem(problem)) << '\n';
  }
  const int errors = problems.Count(media::Severity::kError);
  const int warnings = problems.Count(media::Severity::kWarning);
  // Flushes stdout so every problem line is out before the error summary leaves through the
  // exception.
  std::cout << std::flush;
  // Only errors make the command fail; warnings alone still end with the "no errors" line on
  // stdout.
  if (errors > 0) {
    throw CommandError(medium + ": " + std::to_string(errors) +
                       (errors == 1 ? " error" : " errors") + ", " + std::to_string(warnings) +
                       (warnings == 1 ? " warning" : " warnings"));
  }
  std::cout << medium << ": no errors, " << warnings << (warnings == 1 ? " warning" : " warnings")
            << '\n';
}

}  // namespace

void AddMediaCommand(CLI::App& app) {
  CLI::App* media = app.add_subcommand("media", "Installation media");
  // Exactly one of build, check or describe must follow "media".
  media->require_subcommand(1);

  // Held in a shared_ptr that the callback copies, so the options CLI11 writes into outlive this
  // function.
  auto build = std::make_shared<BuildOptions>();
  CLI::App* buildCommand =
      media->add_subcommand("build", "Build an installation medium from a product and a template");
  buildCommand
      ->add_option("PRODUCT_DIR", build->product,
                   "The product as installed: files at their paths below the target folder")
      ->required();
  buildCommand
      ->add_option("--description", build->description,
                   "The template: setup.inf as the distributor writes it")
      ->required();
  buildCommand->add_option("-o,--output", build->medium, "The medium's folder, made anew")
      ->required();
  buildCommand->add_option("--volume-size", build->volumeSize,
                           "Bytes per data volume, 0 for one volume, or floppy (1457664)");
  buildCommand->add_option("--compress", build->compress, "none: stored; rle or lzh: archives")
      ->check(CLI::IsMember({"none", "rle", "lzh"}));
  buildCommand->add_flag("--disks", build->disks, "One folder per disk: disk1, disk2, ...");
  buildCommand->add_option("--setup", build->setup, "The setup program (default: setup beside vk)");
  buildCommand->add_option("--uninstaller", build->uninstaller,
                           "The uninstaller (default: uninst-vk beside vk)");
  buildCommand->add_flag("--force", build->force, "Replace an existing medium");
  buildCommand->footer(kBuildNotes);
  // Runs only after parsing has succeeded, with every option already stored in *build.
  buildCommand->callback([build] { Build(*build); });

  CLI::App* check = media->add_subcommand(
      "check", "Read a medium as setup will and report every problem, one line each");
  // Static storage keeps the parsed values alive after this function returns, and lets the
  // capture-less callbacks reach them.
  static std::string checked;
  check->add_option("MEDIUM", checked, "Folder of the medium (holding setup.inf or disk1/)")
      ->required();
  check->callback([] { Check(checked); });

  CLI::App* describe =
      media->add_subcommand("describe", "Print the description that setup.inf yields");
  static std::string medium;
  static std::string prefix;
  describe->add_option("MEDIUM", medium, "Folder of the medium, holding setup.inf")->required();
  // Gives describe the shared --prefix option; Describe resolves it through ResolvePrefix.
  AddPrefixOption(*describe, prefix);
  describe->callback([] { Describe(medium, prefix); });
}

}  // namespace vk::cli
