// vk reg import/export/query on a temporary machine: what the distributor
// types, and what "regedit FILE" runs during an installation.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/registry/reg_file.h"
#include "platform/registry/registry.h"
#include "platform/registry/sqlite_registry.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/vk_program.h"
#include "tools/vk/command_error.h"
#include "tools/vk/commands.h"

namespace vk::cli {
namespace {

namespace fs = std::filesystem;
using namespace vk::platform;
using vk::testing::ReadFile;
using vk::testing::WriteFile;

// What one in-process run of vk produced: its exit code and the text captured from stdout and
// stderr.
struct Outcome {
  int exitCode = 0;
  std::string out;
  std::string err;
};

// Runs "vk ARGUMENTS" in this process, handling errors as vk's main does.
Outcome RunInProcess(std::vector<std::string> arguments) {
  // Only the reg command is added, and exactly one subcommand is required.
  CLI::App app{"vk"};
  app.require_subcommand(1);
  AddRegCommand(app);
  // argv points into the strings of arguments, which live until this function returns.
  std::vector<char*> argv = {const_cast<char*>("vk")};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  Outcome outcome;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // parse also runs the matched command. CLI11 prints a parse error and turns it into its exit
  // code. A CommandError becomes one vk: line with its own code. Any other exception leaves this
  // function and fails the test.
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    outcome.exitCode = app.exit(error);
  } catch (const CommandError& error) {
    std::cerr << "vk: " << error.what() << '\n';
    outcome.exitCode = error.ExitCode();
  }
  // Flushing makes buffered output reach the capture before it is read.
  std::cout.flush();
  outcome.out = ::testing::internal::GetCapturedStdout();
  outcome.err = ::testing::internal::GetCapturedStderr();
  return outcome;
}

class RegCommandTest : public ::testing::Test {
 protected:
  std::string Prefix() const { return prefix_.string(); }
  // Opens the machine's registry database anew on each call; tests drop it before running vk and
  // open it again afterwards.
  std::unique_ptr<Registry> Store() const { return OpenSqliteRegistry(prefix_ / "registry.db"); }

  // Returns the data of one value. It returns no key when the key will not open and missing when
  // the key has no such value; the key is closed either way.
  std::string Read(HKEY root, std::string_view path, std::string_view name) {
    std::unique_ptr<Registry> registry = Store();
    HKEY key{};
    if (registry->RegOpenKeyA(root, path, &key) != ERROR_SUCCESS) return "no key";
    RegistryValue value;
    LSTATUS status = registry->RegQueryValueExA(key, name, &value);
    registry->RegCloseKey(key);
    return status == ERROR_SUCCESS ? value.data : "missing";
  }

  vk::testing::TemporaryFolder folder_;
  // The temporary folder itself is the prefix.
  fs::path prefix_ = folder_.Path();
};

TEST_F(RegCommandTest, ImportReportsAMalformedLineWithItsNumberAndImportsTheRest) {
  fs::path file = prefix_ / "in.reg";
  WriteFile(file,
            "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Demo]\r\n\"bad\"=dword:xyz\r\n"
            "\"good\"=\"yes\"\r\n");
  Outcome outcome = RunInProcess({"reg", "import", "--prefix", Prefix(), file.string()});
  // A malformed line gives exit code 2 and names file:3, and the lines around it are still
  // imported.
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.err.find(file.string() + ":3: dword:"), std::string::npos) << outcome.err;
  // String data is compared with its terminating NUL.
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Demo", "good"), std::string("yes") + '\0');
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Demo", "bad"), "missing");
}

// "regedit D:\zsys.re_" may reach vk with the Windows path of the machine.
TEST_F(RegCommandTest, ImportTakesAWindowsPathOnTheMachine) {
  // Constructing the Machine on the prefix lets the test turn a C: path into its host path.
  Machine machine(prefix_);
  // A UTF-16LE file: the byte-order mark, then each ASCII character followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Product]\r\n\"Version\"=\"1.0\"\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  WriteFile(*machine.ToHost("C:\\setup\\zsys.re_"), utf16);
  // The path given in capitals finds the file written in lower case.
  Outcome outcome = RunInProcess({"reg", "import", "--prefix", Prefix(), "C:\\SETUP\\ZSYS.RE_"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "Software\\Product", "Version"), std::string("1.0") + '\0');
}

// Without --prefix, vk uses the prefix the environment names, as setup does.
TEST_F(RegCommandTest, WithoutPrefixOptionTheEnvironmentsPrefixIsUsed) {
  fs::path file = prefix_ / "in.reg";
  WriteFile(file, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Demo]\r\n\"from\"=\"env\"\r\n");
  // Should the variable be ignored, the import goes to the data home, which
  // is in the test's folder too, never the real home.
  const std::map<std::string, std::string> environment = {
      {"VELMOR_KIT_PREFIX", Prefix()}, {"XDG_DATA_HOME", (prefix_ / "data-home").string()}};
  // vk runs as a separate process here, so the environment applies to it and not to this test.
  vk::testing::VkRun run =
      vk::testing::RunVk({"reg", "import", file.string()}, {.environment = environment});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Demo", "from"), std::string("env") + '\0');
}

TEST_F(RegCommandTest, ImportFailsClearlyOnFilesItCannotUse) {
  Outcome missing =
      RunInProcess({"reg", "import", "--prefix", Prefix(), (prefix_ / "none.reg").string()});
  // A missing file exits 1 with no such file.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;

  WriteFile(prefix_ / "text.reg", "hello\r\n[HKEY_CURRENT_USER\\X]\r\n");
  Outcome text =
      RunInProcess({"reg", "import", "--prefix", Prefix(), (prefix_ / "text.reg").string()});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_NE(text.err.find("text.reg:1: not a registry file"), std::string::npos) << text.err;
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "X", ""), "no key");

  // Drive Q: has no mapping on this machine, so the path is refused.
  Outcome unmapped = RunInProcess({"reg", "import", "--prefix", Prefix(), "Q:\\zsys.re_"});
  EXPECT_EQ(unmapped.exitCode, 1);
  EXPECT_NE(unmapped.err.find("not mapped"), std::string::npos) << unmapped.err;
}

TEST_F(RegCommandTest, ExportWritesAFileOrStandardOutput) {
  {
    std::unique_ptr<Registry> registry = Store();
    // RegSetValueA here sets the default value of the subkey it names.
    ASSERT_EQ(registry->RegSetValueA(HKEY_CURRENT_USER, "Software\\Demo", REG_SZ, "d"),
              ERROR_SUCCESS);
    ASSERT_EQ(registry->RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "txtautofile"),
              ERROR_SUCCESS);
  }
  // One key as export writes it: the REGEDIT4 header, a blank line, the key, its default value as
  // @, and a blank line.
  const std::string demo = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Demo]\r\n@=\"d\"\r\n\r\n";
  // The key is matched in any case, but the file gives its stored spelling.
  Outcome toFile = RunInProcess(
      {"reg", "export", "--prefix", Prefix(), "HKCU\\software\\demo", Prefix() + "/d.reg"});
  EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
  EXPECT_EQ(ReadFile(prefix_ / "d.reg"), demo);

  // With no file, export prints to stdout; the parent key comes first, with no values, then its
  // subkey.
  Outcome toStdout =
      RunInProcess({"reg", "export", "--prefix", Prefix(), "HKEY_CURRENT_USER\\Software"});
  EXPECT_EQ(toStdout.exitCode, 0);
  EXPECT_EQ(toStdout.out, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n" +
                              demo.substr(std::string("REGEDIT4\r\n\r\n").size()));

  // One argument that is not a key name is the file for everything.
  Outcome everything = RunInProcess({"reg", "export", "--prefix", Prefix(), Prefix() + "/all.reg"});
  EXPECT_EQ(everything.exitCode, 0) << everything.err;
  // The export of everything holds every root, even one with no values.
  std::string all = ReadFile(prefix_ / "all.reg");
  EXPECT_NE(all.find("[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtautofile\""), std::string::npos);
  EXPECT_NE(all.find("[HKEY_LOCAL_MACHINE]"), std::string::npos);

  // What export wrote, import reads back into another machine.
  fs::path other = prefix_ / "other";
  fs::create_directories(other);
  // Imported into a second, empty machine and exported again, everything gives the same text.
  Outcome back = RunInProcess({"reg", "import", "--prefix", other.string(), Prefix() + "/all.reg"});
  EXPECT_EQ(back.exitCode, 0) << back.err;
  Outcome again = RunInProcess({"reg", "export", "--prefix", other.string()});
  EXPECT_EQ(again.out, all);

  Outcome missing = RunInProcess({"reg", "export", "--prefix", Prefix(), "HKCU\\Nothing"});
  // An unknown key exits 1 and names that key.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("HKCU\\Nothing: no such key"), std::string::npos) << missing.err;
}

// A terminal is UTF-8: what export prints is UTF-8 (and import reads it
// back), while a .reg file it writes is Windows-1252 as the registry editor
// writes it.
TEST_F(RegCommandTest, ExportPrintsUtf8AndWritesWindows1252) {
  {
    std::unique_ptr<Registry> registry = Store();
    // The key name and the value hold single-byte non-ASCII characters, as the store keeps them.
    ASSERT_EQ(registry->RegSetValueA(HKEY_CURRENT_USER, "Software\\Caf\xE9", REG_SZ, "Gr\xF6\xDF" "e"),
              ERROR_SUCCESS);
  }
  const std::string windows =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Caf\xE9]\r\n@=\"Gr\xF6\xDF" "e\"\r\n\r\n";
  // The key is asked for in UTF-8 and in another case; the output is UTF-8 with the stored case.
  Outcome printed =
      RunInProcess({"reg", "export", "--prefix", Prefix(), "HKCU\\Software\\caf\xC3\xA9"});
  EXPECT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_EQ(printed.out, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Caf\xC3\xA9]\r\n"
                         "@=\"Gr\xC3\xB6\xC3\x9F" "e\"\r\n\r\n");
  Outcome written = RunInProcess(
      {"reg", "export", "--prefix", Prefix(), "HKCU\\Software\\caf\xC3\xA9", Prefix() + "/c.reg"});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  // The file names the same key in single bytes, the bytes the store holds.
  EXPECT_EQ(ReadFile(prefix_ / "c.reg"), windows);

  const fs::path other = prefix_ / "other";
  fs::create_directories(other);
  // The printed UTF-8 text is imported as a file into another machine and exported there to a
  // file; the result must be the same single-byte file.
  WriteFile(prefix_ / "printed.reg", printed.out);
  Outcome back =
      RunInProcess({"reg", "import", "--prefix", other.string(), Prefix() + "/printed.reg"});
  EXPECT_EQ(back.exitCode, 0) << back.err;
  Outcome again = RunInProcess(
      {"reg", "export", "--prefix", other.string(), "HKCU\\Software\\Caf\xC3\xA9", Prefix() + "/d.reg"});
  EXPECT_EQ(ReadFile(prefix_ / "d.reg"), windows);
}

// A mistyped root is refused as a key name; it never becomes a file that
// receives the whole registry.
TEST_F(RegCommandTest, ExportRefusesAMistypedRoot) {
  const fs::path before = fs::current_path();
  // The working folder is the prefix, so a name taken for a relative file would appear where the
  // check looks.
  fs::current_path(prefix_);
  for (const std::string typo : {"HKEY_CURRENT_USR\\Software", "HKEY_LOCAL_MACHIN", "HKCX\\Software"}) {
    Outcome outcome = RunInProcess({"reg", "export", "--prefix", Prefix(), typo});
    EXPECT_EQ(outcome.exitCode, 1) << typo;
    // find returning 0 means the message starts with vk:, the name and the reason.
    EXPECT_EQ(outcome.err.find("vk: " + typo + ": not a key name"), 0u) << outcome.err;
    EXPECT_FALSE(fs::exists(prefix_ / typo)) << typo;
  }
  // Given with its folder, such a name is a file.
  Outcome file = RunInProcess({"reg", "export", "--prefix", Prefix(), "./HKEY_CURRENT_USR"});
  // The working folder belongs to the whole process, so it is put back before the checks.
  fs::current_path(before);
  EXPECT_EQ(file.exitCode, 0) << file.err;
  EXPECT_TRUE(fs::exists(prefix_ / "HKEY_CURRENT_USR"));
}

TEST_F(RegCommandTest, QueryShowsValuesAndSubkeys) {
  {
    std::unique_ptr<Registry> registry = Store();
    HKEY key{};
    ASSERT_EQ(registry->RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Caf\xE9", &key),
              ERROR_SUCCESS);
    // Sets a value from raw bytes and their count; an ASSERT inside the lambda returns only from
    // the lambda.
    auto set = [&](std::string_view name, std::uint32_t type, std::string data) {
      ASSERT_EQ(registry->RegSetValueExA(key, name, 0, type, data.data(),
                                         static_cast<std::uint32_t>(data.size())),
                ERROR_SUCCESS);
    };
    set("", REG_SZ, std::string("default") + '\0');
    set("Name", REG_SZ, std::string("Men\xFC") + '\0');
    set("Count", REG_DWORD, std::string("\x2a\0\0\0", 4));
    set("List", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
    set("Raw", REG_BINARY, "\x01\xAB");
    set("Lines", REG_SZ, std::string("a\nb") + '\0');
    // A subkey with a default value, which the query lists after the values.
    ASSERT_EQ(registry->RegSetValueA(key, "Sub", REG_SZ, "s"), ERROR_SUCCESS);
    registry->RegCloseKey(key);
  }
  Outcome all = RunInProcess({"reg", "query", "--prefix", Prefix(), "HKLM\\Software\\caf\xC3\xA9"});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  // Traced: the root is written in full, but the rest of the path appears as typed. Each value is
  // indented by four spaces, with four between name, type and data. The unnamed value shows as
  // (Default) and the dword as 0x2a. The list has a literal \0 between its items, the bytes are
  // upper-case hex, and the line break is \x0A. Then comes a blank line and each subkey's full
  // name.
  EXPECT_EQ(all.out,
            "HKEY_LOCAL_MACHINE\\Software\\caf\xC3\xA9\n"
            "    (Default)    REG_SZ    default\n"
            "    Name    REG_SZ    Men\xC3\xBC\n"
            "    Count    REG_DWORD    0x2a\n"
            "    List    REG_MULTI_SZ    a\\0b\n"
            "    Raw    REG_BINARY    01AB\n"
            // Each value stays on one line.
            "    Lines    REG_SZ    a\\x0Ab\n"
            "\n"
            "HKEY_LOCAL_MACHINE\\Software\\caf\xC3\xA9\\Sub\n");

  Outcome one =
      RunInProcess({"reg", "query", "--prefix", Prefix(), "HKLM\\Software\\Caf\xC3\xA9", "count"});
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_EQ(one.out, "HKEY_LOCAL_MACHINE\\Software\\Caf\xC3\xA9\n    count    REG_DWORD    0x2a\n");
  // An empty name asks for the default value.
  Outcome byDefault =
      RunInProcess({"reg", "query", "--prefix", Prefix(), "HKLM\\Software\\Caf\xC3\xA9", ""});
  EXPECT_NE(byDefault.out.find("(Default)    REG_SZ    default"), std::string::npos);

  Outcome noValue =
      RunInProcess({"reg", "query", "--prefix", Prefix(), "HKLM\\Software\\Caf\xC3\xA9", "x"});
  // An unknown value exits 1 and quotes its name.
  EXPECT_EQ(noValue.exitCode, 1);
  EXPECT_NE(noValue.err.find("no value \"x\""), std::string::npos) << noValue.err;
  Outcome noKey = RunInProcess({"reg", "query", "--prefix", Prefix(), "HKLM\\Nothing"});
  EXPECT_EQ(noKey.exitCode, 1);
  EXPECT_NE(noKey.err.find("no such key"), std::string::npos);
  // HKEY_USERS is refused as not a key name.
  Outcome badRoot = RunInProcess({"reg", "query", "--prefix", Prefix(), "HKEY_USERS\\x"});
  EXPECT_EQ(badRoot.exitCode, 1);
  EXPECT_NE(badRoot.err.find("not a key name"), std::string::npos);

  // Reading never makes a machine where a mistyped prefix points.
  Outcome noMachine = RunInProcess({"reg", "query", "--prefix", Prefix() + "/typo", "HKCU"});
  EXPECT_EQ(noMachine.exitCode, 1);
  EXPECT_NE(noMachine.err.find("no machine at"), std::string::npos) << noMachine.err;
  EXPECT_FALSE(fs::exists(prefix_ / "typo"));
}

// Two vk runs importing into one machine at the same time, as an
// installation and an administrator might: all values of both arrive.
TEST_F(RegCommandTest, TwoImportsAtOnceLoseNothing) {
  const fs::path vk = vk::testing::VkProgram();
  // This test runs the built vk twice, so it is skipped when there is none.
  if (!fs::exists(vk)) GTEST_SKIP() << "the vk program is not built at " << vk;
  // Two files of 1000 dword values each, named w0-0 to w1-999, so all 2000 names differ.
  for (int writer = 0; writer < 2; ++writer) {
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Race]\r\n";
    for (int i = 0; i < 1000; ++i) {
      text += "\"w" + std::to_string(writer) + "-" + std::to_string(i) +
              "\"=dword:" + std::to_string(i) + "\r\n";
    }
    WriteFile(prefix_ / ("w" + std::to_string(writer) + ".reg"), text);
  }
  Machine machine(prefix_);  // create the prefix before both start
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    std::string file = (prefix_ / ("w" + std::to_string(writer) + ".reg")).string();
    // Each child replaces itself with vk at once; if exec fails, _exit(127) ends the child so that
    // the copy of the test process does nothing more.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      execl(vk.c_str(), "vk", "reg", "import", "--prefix", prefix_.c_str(), file.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    // Both writers must end normally with code 0.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::unique_ptr<Registry> registry = Store();
  HKEY key{};
  ASSERT_EQ(registry->RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Race", &key), ERROR_SUCCESS);
  std::uint32_t values = 0;
  // Finding all 2000 values under the key means neither import lost the other's writes.
  EXPECT_EQ(registry->RegQueryInfoKeyA(key, nullptr, &values), ERROR_SUCCESS);
  EXPECT_EQ(values, 2000u);
  registry->RegCloseKey(key);
}

}  // namespace
}  // namespace vk::cli
