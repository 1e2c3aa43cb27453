/*
 * Turns a Windows command line into one host process request and starts it. TranslateCommandLine
 * trims the line and takes its first word. Built-in registry editor and viewer names are mapped
 * onto the vk importer or the desktop viewer. Any other program is located through the machine's
 * drive map, with bare names searched in the Windows folder and system32, and .exe added when no
 * extension is given. The remaining text is split into arguments as the C run-time does and
 * converted to UTF-8. ProgramLauncher::WinExec translates with missing programs treated as errors,
 * passes the request to its ProcessStarter and maps the start result to WinExec's return codes.
 */
#include "platform/process/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"
#include "platform/machine/machine.h"
#include "platform/process/spawn.h"

namespace vk::platform {
namespace {

// Only space and tab separate words; other whitespace belongs to a word.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The rest of a command line as one file name: blanks around it and one
// pair of enclosing quotes removed.
std::string_view WholeArgument(std::string_view rest) {
  rest = TrimBlanks(rest);
  // Example: "C:\a b.txt" in quotes becomes C:\a b.txt. An opening quote with no closing one is
  // dropped alone, so a lone quote gives an empty name.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
    rest = rest.substr(1, rest.size() - 2);
  } else if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
  }
  return rest;
}

// A program is named with "\", "/" or a drive's ":" before its file name.
constexpr PathSeparators kProgramSeparators = PathSeparators::kBackslashSlashColon;

bool HasFolder(std::string_view path) {
  // The colon counts, so D:setup has a folder and is not searched for in the Windows folder.
  return LastSeparator(path, kProgramSeparators) != std::string_view::npos;
}

bool HasExtension(std::string_view path) {
  // Only the file name is looked at, so C:\a.b\setup has no extension and gets .exe tried.
  return FileNamePart(path, kProgramSeparators).find('.') != std::string_view::npos;
}

// The error_code overloads here turn a failing check into false instead of an exception.
bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool IsDirectory(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// A failure of 0 means host is an existing regular file. Otherwise host is the path tried, or
// empty when no host path could be formed; that difference decides whether kAccept may still use
// it.
struct Located {
  std::filesystem::path host;
  unsigned failure = 0;
};

// What Windows reports for a host path that names nothing: a missing file
// in an existing folder, or a missing folder.
unsigned MissingPathError(const std::filesystem::path& host) {
  // Example: C:\WINDOWS\none.exe with C:\WINDOWS present gives ERROR_FILE_NOT_FOUND;
  // C:\gone\none.exe gives ERROR_PATH_NOT_FOUND.
  return IsDirectory(host.parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Finds a program by its Windows path; a name without a folder is looked
// for in the Windows folder, and a name without an extension also with
// ".exe", as Windows does.
Located LocateProgram(const Machine& machine, std::string_view windowsPath) {
  if (windowsPath.empty()) return {{}, ERROR_FILE_NOT_FOUND};
  if (!HasFolder(windowsPath)) {
    // The recursive call gets a name with a folder, so it cannot loop. The name setup tries
    // C:\WINDOWS\setup, then C:\WINDOWS\system32\setup, each also with .exe.
    for (std::string folder : {machine.WindowsDirectory(), machine.WindowsDirectory() + "\\system32"}) {
      Located found = LocateProgram(machine, folder + "\\" + std::string(windowsPath));
      if (found.failure == 0) return found;
    }
    // A bare name found in neither folder has no host path, so even kAccept rejects it.
    return {{}, ERROR_FILE_NOT_FOUND};
  }
  auto host = machine.ToHost(windowsPath);
  // No host path (unmapped drive, relative path, or a path leaving the drive) is a path error.
  if (!host) return {{}, ERROR_PATH_NOT_FOUND};
  if (IsRegularFile(*host)) return {*host, 0};
  // .exe is tried only when the name has no extension, and the failure still reports the name as
  // given.
  if (!HasExtension(windowsPath)) {
    auto withExtension = machine.ToHost(std::string(windowsPath) + ".exe");
    if (withExtension && IsRegularFile(*withExtension)) return {*withExtension, 0};
  }
  return {*host, MissingPathError(*host)};
}

// A document named by a Windows path, for the viewer or the registry editor.
Located LocateDocument(const Machine& machine, std::string_view windowsPath) {
  if (windowsPath.empty()) return {{}, ERROR_FILE_NOT_FOUND};
  // Unlike a program, a document gets no folder search and no .exe.
  auto host = machine.ToHost(windowsPath);
  if (!host) return {{}, ERROR_PATH_NOT_FOUND};
  if (IsRegularFile(*host)) return {*host, 0};
  return {*host, MissingPathError(*host)};
}

enum class Builtin { kNone, kRegistryEditor, kViewer };

// regedit, write and notepad, by bare name or in the Windows folder.
Builtin BuiltinProgram(const Machine& machine, std::string_view program) {
  // The folder without its last separator, to compare with the Windows folder.
  std::string_view folder = FolderPart(program, PathSeparators::kBackslashSlash);
  if (!folder.empty()) folder.remove_suffix(1);
  if (!folder.empty() && !EqualIgnoringCase(folder, machine.WindowsDirectory()) &&
      !EqualIgnoringCase(folder, machine.WindowsDirectory() + "\\system32"))
    return Builtin::kNone;
  // The folder split ignores the colon, so a drive-relative name has an empty folder here.
  // HasFolder counts the colon and still rejects it.
  if (folder.empty() && HasFolder(program)) return Builtin::kNone;  // "D:regedit"
  // Names compare upper-case, so Notepad.EXE is the viewer too.
  std::string name = UpperCase1252(FileNamePart(program, kProgramSeparators));
  if (name == "REGEDIT" || name == "REGEDIT.EXE") return Builtin::kRegistryEditor;
  if (name == "WRITE" || name == "WRITE.EXE" || name == "NOTEPAD" || name == "NOTEPAD.EXE")
    return Builtin::kViewer;
  return Builtin::kNone;
}

std::filesystem::path VkProgram(const ProgramLauncherOptions& options) {
  // Search order: the option, then an executable vk beside this program found through
  // /proc/self/exe, then a bare vk left to the host's PATH.
  if (!options.vkProgram.empty()) return options.vkProgram;
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    auto beside = self.parent_path() / "vk";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return "vk";
}

// The first word of a command line: quoted, or up to the first blank.
struct FirstWord {
  std::string_view word;
  std::string_view rest;
  bool quoted = false;
};

FirstWord SplitFirstWord(std::string_view line) {
  FirstWord result;
  // A quoted word runs to the next quote or, without one, to the end of the line, and rest starts
  // right after the closing quote. Example: a quoted C:\a b\p.exe followed by /x gives that path
  // as word and " /x" as rest.
  if (!line.empty() && line.front() == '"') {
    auto close = line.find('"', 1);
    if (close == std::string_view::npos) close = line.size();
    result.word = line.substr(1, close - 1);
    result.rest = close < line.size() ? line.substr(close + 1) : std::string_view();
    result.quoted = true;
    return result;
  }
  // Unquoted, the word ends at the first blank, and rest keeps that blank.
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  result.word = line.substr(0, end);
  result.rest = line.substr(end);
  return result;
}

std::vector<std::string> ToUtf8Arguments(std::string_view rest) {
  std::vector<std::string> arguments;
  // Splitting happens on the Windows-1252 text; each argument is converted to UTF-8 afterwards.
  for (const auto& argument : SplitCommandLineArguments(rest)) arguments.push_back(ToUtf8(argument));
  return arguments;
}

TranslatedCommand Failure(unsigned code) {
  // The request stays default, so callers check failure first.
  TranslatedCommand result;
  result.failure = code;
  return result;
}

}  // namespace

std::vector<std::string> SplitCommandLineArguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  // Example: a, then b c in quotes, then d, three backslashes, a quote and e gives a, b c and
  // d\"e. Three backslashes before the quote give one backslash and a literal quote.
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Only blanks left ends the loop, so blank-only text gives no arguments.
    if (i >= text.size()) break;
    std::string argument;
    bool inQuotes = false;
    while (i < text.size() && (inQuotes || !IsBlank(text[i]))) {
      char c = text[i];
      if (c == '\\') {
        std::size_t backslashes = 0;
        while (i < text.size() && text[i] == '\\') {
          ++backslashes;
          ++i;
        }
        if (i < text.size() && text[i] == '"') {
          argument.append(backslashes / 2, '\\');
          // With an even count the quote is left for the quote branch below, which toggles
          // quoting.
          if (backslashes % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          argument.append(backslashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        // Inside quotes a doubled quote is one literal quote and keeps the quoting. Outside, two
        // quotes open and close at once, and the argument is still pushed, so a lone pair is one
        // empty argument.
        if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
          argument += '"';
          i += 2;
          continue;
        }
        inQuotes = !inQuotes;
        ++i;
        continue;
      }
      argument += c;
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

TranslatedCommand TranslateCommandLine(const Machine& machine, std::string_view commandLine,
                                       const ProgramLauncherOptions& options,
                                       MissingProgram missing) {
  std::string_view line = TrimBlanks(commandLine);
  // A blank line names no program.
  if (line.empty()) return Failure(ERROR_FILE_NOT_FOUND);
  FirstWord first = SplitFirstWord(line);

  // Only the first word is checked, quoted or not, so a quoted regedit is still the built-in.
  switch (BuiltinProgram(machine, first.word)) {
    case Builtin::kRegistryEditor: {
      // Switches such as /s (no questions) come before the file.
      std::string_view rest = TrimBlanks(first.rest);
      // Example: regedit /s C:\x.reg skips /s and imports C:\x.reg. Every leading word starting
      // with / or - is dropped.
      while (!rest.empty() && (rest.front() == '/' || rest.front() == '-')) {
        FirstWord option = SplitFirstWord(rest);
        rest = TrimBlanks(option.rest);
      }
      Located file = LocateDocument(machine, WholeArgument(rest));
      // With kAccept a missing file is still used when it maps to a host path. An empty host, from
      // no name or no mapping, always fails.
      if (file.failure != 0 && missing == MissingProgram::kFail) return Failure(file.failure);
      if (file.host.empty()) return Failure(file.failure);
      TranslatedCommand result;
      // The importer runs as vk reg import --prefix with the machine's prefix, followed by the
      // file's host path.
      result.request.program = VkProgram(options);
      result.request.arguments = {"reg", "import", "--prefix", machine.Prefix().string(),
                                  file.host.string()};
      return result;
    }
    case Builtin::kViewer: {
      Located file = LocateDocument(machine, WholeArgument(first.rest));
      if (file.failure != 0 && missing == MissingProgram::kFail) return Failure(file.failure);
      if (file.host.empty()) return Failure(file.failure);
      TranslatedCommand result;
      // The viewer is used as given in the options: xdg-open by default, a bare name.
      result.request.program = options.viewer;
      // An absolute path never starts with "-", so the viewer cannot take
      // it for an option.
      result.request.arguments = {std::filesystem::absolute(file.host).string()};
      return result;
    }
    case Builtin::kNone:
      break;
  }

  TranslatedCommand result;
  // A quoted program is taken as one path; no longer runs of words are tried.
  if (first.quoted) {
    Located program = LocateProgram(machine, first.word);
    // kAccept keeps a missing quoted program only when it mapped to a host path.
    if (program.failure != 0 && (missing == MissingProgram::kFail || program.host.empty()))
      return Failure(program.failure);
    result.request.program = program.host;
    result.request.arguments = ToUtf8Arguments(first.rest);
    return result;
  }

  // An unquoted program path may hold blanks: try ever longer runs of
  // words until one names a file.
  for (std::size_t end = 0; end <= line.size(); ++end) {
    // end stops only at word ends: the end of the line, or a blank right after a non-blank.
    // Example: C:\Program Files\app.exe /q tries C:\Program, then C:\Program Files\app.exe, which
    // leaves " /q" as arguments.
    if (end < line.size() && !IsBlank(line[end])) continue;
    if (end > 0 && IsBlank(line[end - 1])) continue;
    Located program = LocateProgram(machine, line.substr(0, end));
    if (program.failure == 0) {
      result.request.program = program.host;
      result.request.arguments = ToUtf8Arguments(line.substr(end));
      return result;
    }
  }
  // With kFail the error reported is that of the first word alone, not of the longer runs tried.
  if (missing == MissingProgram::kFail) return Failure(LocateProgram(machine, first.word).failure);

  // Not there yet: the program is everything up to the first switch.
  std::size_t end = first.word.size();
  // Starts after the first word, which is unquoted here, and adds whole words.
  while (end < line.size()) {
    std::size_t next = end;
    while (next < line.size() && IsBlank(line[next])) ++next;
    // Example: C:\New App\setup -x stops before -x, giving program C:\New App\setup and arguments
    // " -x". A line without switches is taken whole.
    if (next >= line.size() || line[next] == '/' || line[next] == '-') break;
    while (next < line.size() && !IsBlank(line[next])) ++next;
    end = next;
  }
  Located program = LocateProgram(machine, line.substr(0, end));
  // Used even though missing, as long as a host path could be formed.
  if (program.host.empty()) return Failure(program.failure);
  result.request.program = program.host;
  result.request.arguments = ToUtf8Arguments(line.substr(end));
  return result;
}

StartResult RecordingProcessStarter::Start(const ProcessRequest& request) {
  // Every request is kept, whatever result is answered.
  requests_.push_back(request);
  return result_;
}

namespace {

class HostProcessStarter : public ProcessStarter {
 public:
  StartResult Start(const ProcessRequest& request) override {
    // argv[0] is the program path itself, followed by the already split arguments.
    std::vector<std::string> argv = {request.program.string()};
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    pid_t child = 0;
    // A nonzero status is an errno value from the spawn. A missing program or folder becomes not
    // found; permission, format and directory errors become not executable; anything else is a
    // plain failure.
    const int status = SpawnProcess(argv, ChildSession::kNew, child);
    switch (status) {
      case 0:
        break;
      case ENOENT:
      case ENOTDIR:
        return StartResult::kNotFound;
      case EACCES:
      case ENOEXEC:
      case EISDIR:
        return StartResult::kNotExecutable;
      default:
        return StartResult::kFailed;
    }
    // The program does not wait for what it starts, but someone must reap
    // the child when it ends.
    std::thread([child] {
      int childStatus = 0;
      // Retries only when a signal interrupts the wait. The thread holds its own copy of child and
      // ends once the child is reaped.
      while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return StartResult::kStarted;
  }
};

}  // namespace

std::unique_ptr<ProcessStarter> MakeHostProcessStarter() {
  return std::make_unique<HostProcessStarter>();
}

ProgramLauncher::ProgramLauncher(const Machine& machine, ProcessStarter& starter,
                                 ProgramLauncherOptions options)
    : machine_(machine), starter_(starter), options_(std::move(options)) {}

unsigned ProgramLauncher::WinExec(std::string_view commandLine, int showCommand) {
  // Always translated with kFail, so a missing program is an error here, and the show command is
  // set only on a valid request.
  TranslatedCommand command = TranslateCommandLine(machine_, commandLine, options_);
  if (command.failure != 0) return command.failure;
  command.request.showCommand = showCommand;
  // kStarted gives 33, above 31 as WinExec promises. A file that cannot run gives
  // ERROR_BAD_FORMAT, and other start failures give 0.
  switch (starter_.Start(command.request)) {
    case StartResult::kStarted:
      return kWinExecStarted;
    case StartResult::kNotFound:
      return ERROR_FILE_NOT_FOUND;
    case StartResult::kNotExecutable:
      return ERROR_BAD_FORMAT;
    case StartResult::kFailed:
      return 0;
  }
  // Reached only for a value outside the four results.
  return 0;
}

}  // namespace vk::platform
