/*
 * Checks how ProgramLauncher turns a Windows command line into a host process request and a
 * WinExec result code. Most tests use a RecordingProcessStarter, which keeps each request instead
 * of starting it. Arguments are split by SplitCommandLineArguments, and regedit, write and Windows
 * program paths each become a different host program, with Windows paths mapped to host files
 * through the test machine's drive map. A program that cannot be found gives a Windows error code
 * and no request, and the starter's failure kinds are turned into Windows codes too. The last two
 * tests use the real host starter to check that a child runs without a shell, inherits no stray
 * descriptor and is reaped.
 */
#include "platform/process/process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/test_machine.h"

namespace vk::platform {
namespace {
namespace fs = std::filesystem;

struct SplitCase {
  const char* why;
  std::string text;
  std::vector<std::string> expected;
};

class SplitCommandLineArgumentsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineArgumentsTest, SplitsAsTheRunTimeDoes) {
  EXPECT_EQ(SplitCommandLineArguments(GetParam().text), GetParam().expected) << GetParam().why;
}

// Only backslashes directly before a quote are special. In a\\"b c" the two backslashes before the
// quote give one backslash and open a quoted run, so the blank stays inside the single argument
// a\b c.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineArgumentsTest,
    ::testing::Values(
        SplitCase{"blanks separate, runs of them too", "  a  b\tc ", {"a", "b", "c"}},
        SplitCase{"quotes group and vanish", "\"C:\\My Docs\\log.txt\" /silent",
                  {"C:\\My Docs\\log.txt", "/silent"}},
        SplitCase{"backslashes before other characters are literal", "C:\\a\\\\b", {"C:\\a\\\\b"}},
        SplitCase{"2n backslashes and a quote give n and open a quote", "a\\\\\"b c\"",
                  {"a\\b c"}},
        SplitCase{"2n+1 backslashes and a quote give a literal quote", "a\\\"b", {"a\"b"}},
        SplitCase{"a doubled quote inside quotes is a quote", "\"a\"\"b\"", {"a\"b"}},
        SplitCase{"an empty quoted argument is kept", "a \"\" b", {"a", "", "b"}},
        SplitCase{"nothing", "   ", {}}));

class WinExecTest : public ::testing::Test {
 protected:
  // launcher_ is built from machine_ and starter_, which works only because both are declared
  // before it and are therefore constructed first. The vk program path is only compared against
  // the recorded requests.
  WinExecTest() : launcher_(machine_.Machine(), starter_, {.vkProgram = "/opt/vk/vk"}) {}

  fs::path File(const std::string& windowsPath) {
    // Dereferencing the mapping assumes the drive is mapped. The file gets a script header so the
    // launcher finds something at that path, and the host path is returned for comparison with the
    // requests.
    auto host = *machine_.Machine().ToHost(windowsPath);
    testing::WriteFile(host, "#!/bin/sh\n");
    return host;
  }

  testing::TestMachine machine_;
  RecordingProcessStarter starter_;
  ProgramLauncher launcher_;
};

TEST_F(WinExecTest, RegeditImportsTheFileIntoTheMachinesRegistry) {
  fs::path file = File("D:\\zsys.re_");
  EXPECT_GT(launcher_.WinExec("regedit D:\\zsys.re_", SW_SHOWNORMAL), 31u);
  // This call adds a /s switch, upper-case names and a quoted path, yet it must give the same
  // request as the first call, resolving to the lower-case file created above.
  EXPECT_GT(launcher_.WinExec("REGEDIT.EXE /s \"D:\\ZSYS.RE_\"", SW_SHOWNORMAL), 31u);
  // regedit becomes the vk program's reg import on the machine's prefix, given the file's host
  // path and keeping the show mode.
  ProcessRequest expected{"/opt/vk/vk",
                          {"reg", "import", "--prefix", machine_.Machine().Prefix().string(),
                           file.string()},
                          SW_SHOWNORMAL};
  ASSERT_EQ(starter_.Requests().size(), 2u);
  EXPECT_EQ(starter_.Requests()[0], expected);
  EXPECT_EQ(starter_.Requests()[1], expected) << "switches skipped, names matched without case";
}

TEST_F(WinExecTest, WriteOpensTheWholeRestAsOneFileInTheViewer) {
  fs::path readme = File("C:\\Program Files\\Velmor\\read me.txt");
  // Everything after the word write, blanks included, is taken as one Windows path, and the
  // document is handed to xdg-open.
  EXPECT_GT(launcher_.WinExec("write C:\\Program Files\\Velmor\\read me.txt", SW_SHOWNORMAL), 31u);
  ASSERT_EQ(starter_.Requests().size(), 1u);
  EXPECT_EQ(starter_.Requests()[0].program, "xdg-open");
  EXPECT_EQ(starter_.Requests()[0].arguments, std::vector<std::string>{readme.string()});
}

TEST_F(WinExecTest, AWindowsProgramRunsThroughTheDriveMap) {
  fs::path uninstaller = File("C:\\WINDOWS\\uninst-vk.exe");
  fs::path spaced = File("C:\\Program Files\\Velmor\\run it.exe");
  // The arguments of a Windows program are passed on in their Windows form; only the program path
  // is mapped to the host.
  EXPECT_GT(launcher_.WinExec("C:\\WINDOWS\\uninst-vk.exe C:\\Velmor\\setup\\uninst.log /silent",
                              SW_HIDE),
            31u);
  EXPECT_GT(launcher_.WinExec("\"C:\\Program Files\\Velmor\\run it.exe\" \"a b\" c", SW_SHOWNORMAL),
            31u);
  EXPECT_GT(launcher_.WinExec("C:\\Program Files\\Velmor\\run it.exe x", SW_SHOWNORMAL), 31u)
      << "an unquoted path with blanks is found word by word";
  EXPECT_GT(launcher_.WinExec("uninst-vk log", SW_SHOWNORMAL), 31u)
      << "a bare name is looked for in the Windows folder, .exe added";
  ASSERT_EQ(starter_.Requests().size(), 4u);
  EXPECT_EQ(starter_.Requests()[0],
            (ProcessRequest{uninstaller, {"C:\\Velmor\\setup\\uninst.log", "/silent"}, SW_HIDE}));
  EXPECT_EQ(starter_.Requests()[1].program, spaced);
  EXPECT_EQ(starter_.Requests()[1].arguments, (std::vector<std::string>{"a b", "c"}));
  EXPECT_EQ(starter_.Requests()[2].program, spaced);
  EXPECT_EQ(starter_.Requests()[2].arguments, std::vector<std::string>{"x"});
  EXPECT_EQ(starter_.Requests()[3].program, uninstaller);
}

struct FailureCase {
  const char* why;
  std::string commandLine;
  unsigned expected;
};

class WinExecFailureTest : public WinExecTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WinExecFailureTest, GivesTheWindowsCodeAndStartsNothing) {
  // C:\App exists with app.exe in it. This separates a missing file in a real folder (file not
  // found) from a folder that does not exist (path not found).
  File("C:\\App\\app.exe");
  EXPECT_EQ(launcher_.WinExec(GetParam().commandLine, SW_SHOWNORMAL), GetParam().expected)
      << GetParam().why;
  EXPECT_TRUE(starter_.Requests().empty());
}

// A missing folder or an unmapped drive leaves nowhere to search and gives ERROR_PATH_NOT_FOUND. A
// blank command line, or write without its document, counts as a missing file.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinExecFailureTest,
    ::testing::Values(
        FailureCase{"missing program in an existing folder", "C:\\App\\gone.exe", ERROR_FILE_NOT_FOUND},
        FailureCase{"missing folder", "C:\\Nowhere\\app.exe /x", ERROR_PATH_NOT_FOUND},
        FailureCase{"unmapped drive", "Q:\\app.exe", ERROR_PATH_NOT_FOUND},
        FailureCase{"unknown bare name", "calc.exe", ERROR_FILE_NOT_FOUND},
        FailureCase{"empty command line", "  ", ERROR_FILE_NOT_FOUND},
        FailureCase{"viewer without a file", "write", ERROR_FILE_NOT_FOUND},
        FailureCase{"viewer with a missing file", "write C:\\App\\readme.txt", ERROR_FILE_NOT_FOUND},
        FailureCase{"registry file on an unmapped drive", "regedit Q:\\zsys.re_",
                    ERROR_PATH_NOT_FOUND}));

TEST_F(WinExecTest, StartFailuresBecomeWindowsCodes) {
  File("C:\\App\\app.exe");
  // The program exists, so every call reaches the starter, and the starter's result alone decides
  // the code: kNotExecutable gives ERROR_BAD_FORMAT, kNotFound gives ERROR_FILE_NOT_FOUND and
  // kFailed gives 0.
  starter_.SetResult(StartResult::kNotExecutable);
  EXPECT_EQ(launcher_.WinExec("C:\\App\\app.exe", SW_SHOWNORMAL), ERROR_BAD_FORMAT);
  starter_.SetResult(StartResult::kNotFound);
  EXPECT_EQ(launcher_.WinExec("C:\\App\\app.exe", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  starter_.SetResult(StartResult::kFailed);
  EXPECT_EQ(launcher_.WinExec("C:\\App\\app.exe", SW_SHOWNORMAL), 0u);
}

bool ProcessGone(pid_t pid) {
  // A zombie still has its /proc entry; a reaped child has none.
  for (int i = 0; i < 500; ++i) {
    if (!fs::exists("/proc/" + std::to_string(pid))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The host's starter, with a stand-in viewer on PATH that writes its
// arguments and its process id, then ends.
TEST(HostProcessStarter, StartsWithoutAShellAndReapsTheChild) {
  testing::TestMachine machine;
  fs::path bin = machine.Root() / "bin";
  fs::path record = machine.Root() / "record";
  // The script writes its arguments joined by '|', then 'leaked|' if descriptor 57 is open in it,
  // then its own pid. It writes to a .tmp file and renames it, so the wait below sees only a
  // complete record.
  testing::WriteFile(bin / "xdg-open",
                     "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record.string() +
                         ".tmp\"\n[ -e /proc/$$/fd/57 ] && printf 'leaked|' >> \"" +
                         record.string() + ".tmp\"\necho $$ >> \"" + record.string() +
                         ".tmp\"\nmv \"" +
                         record.string() + ".tmp\" \"" + record.string() + "\"\n");
  ::chmod((bin / "xdg-open").c_str(), 0755);
  // The name holds ';', '$(...)' and a blank. A shell would split the name or run the inner
  // command, so the recorded argument shows whether a shell was involved.
  fs::path readme = machine.DriveC() / "read me; $(rm -rf x).txt";
  testing::WriteFile(readme, "hello");

  // The script's folder goes first on PATH so the host starter finds this xdg-open. PATH is
  // restored right after WinExec, so the test relies on the lookup happening within that call.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  // An open file of ours that was not opened close-on-exec.
  int open = ::open(readme.c_str(), O_RDONLY);
  // Neither open nor dup2 sets close-on-exec here, so descriptor 57 reaches the child unless the
  // starter closes inherited descriptors.
  ASSERT_EQ(::dup2(open, 57), 57);
  auto starter = MakeHostProcessStarter();
  ProgramLauncher launcher(machine.Machine(), *starter);
  unsigned code = launcher.WinExec("write C:\\read me; $(rm -rf x).txt", SW_SHOWNORMAL);
  ::setenv("PATH", oldPath.c_str(), 1);
  ::close(57);
  ::close(open);
  EXPECT_GT(code, 31u);

  for (int i = 0; i < 500 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string written = testing::ReadFile(record);
  ASSERT_FALSE(written.empty()) << "the viewer never ran";
  // Everything up to the last '|' is the argument list, plus 'leaked|' if the descriptor was
  // inherited, and the rest is the pid. For example, '/x/read me; $(rm -rf x).txt|4242' followed
  // by a newline gives 4242, since stoi stops at the newline.
  auto bar = written.rfind('|');
  EXPECT_EQ(written.substr(0, bar + 1), readme.string() + "|")
      << "the file arrives as one argument, untouched by any shell, and no file of ours leaks";
  pid_t child = std::stoi(written.substr(bar + 1));
  // A reaped child loses its /proc entry; a child that was never waited for stays a zombie and
  // keeps it.
  EXPECT_TRUE(ProcessGone(child)) << "the ended child was not reaped";
}

ProcessRequest Request(const fs::path& program) {
  ProcessRequest request;
  request.program = program;
  return request;
}

TEST(HostProcessStarter, ReportsProgramsThatCannotStart) {
  testing::TemporaryFolder folder;
  testing::WriteFile(folder / "plain.txt", "not a program");
  auto starter = MakeHostProcessStarter();
  // A missing path and a bare name not found on PATH both give kNotFound, while an existing file
  // that cannot be executed gives kNotExecutable.
  EXPECT_EQ(starter->Start(Request(folder / "missing")), StartResult::kNotFound);
  EXPECT_EQ(starter->Start(Request("velmor-kit-no-such-program")), StartResult::kNotFound);
  EXPECT_EQ(starter->Start(Request(folder / "plain.txt")), StartResult::kNotExecutable);
}

}  // namespace
}  // namespace vk::platform
