// The fault loop: a whole installation whose Nth file call fails, for
// every N. The run must end with a message or go on past a failure it does
// not look at, never crash, and leave nothing in the target folder, the
// Windows folder, C:\temp or the registry that its log does not account
// for, so that the rollback can take it all back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

#include "core/undo_record.h"
#include "platform/files/ini_file.h"
#include "platform/base/windows_case.h"
#include "tests/install/installation_checks.h"
#include "tests/install/sample_product.h"
#include "tests/support/installation.h"
#include "tests/support/named_by_why.h"

namespace vk::install::testing {
namespace {

namespace fs = std::filesystem;
using vk::testing::Fault;
using vk::testing::FileCall;
using vk::testing::Installation;

// Every key ("root\PATH") and value ("root\PATH\\NAME" = type and data) of
// the registry, names in upper case.
struct RegistryContents {
  std::set<std::string> keys;
  std::map<std::string, platform::RegistryValue> values;
};

void ReadKey(platform::Registry& registry, platform::HKEY root, const std::string& path,
             RegistryContents& contents) {
  platform::HKEY key{};
  if (registry.RegOpenKeyA(root, path, &key) != platform::ERROR_SUCCESS) return;
  const std::string prefix = std::to_string(core::CodeOfRoot(root)) + "\\";
  std::vector<platform::NamedRegistryValue> values;
  registry.EnumerateValues(key, &values);
  for (const auto& value : values)
    contents.values[prefix + platform::UpperCase1252(path) + "\\\\" +
                    platform::UpperCase1252(value.name)] = value.value;
  std::vector<std::string> names;
  registry.EnumerateSubKeys(key, &names);
  if (key != root) registry.RegCloseKey(key);
  for (const auto& name : names) {
    const std::string child = path.empty() ? name : path + "\\" + name;
    contents.keys.insert(prefix + platform::UpperCase1252(child));
    ReadKey(registry, root, child, contents);
  }
}

RegistryContents ReadRegistry(platform::Registry& registry) {
  RegistryContents contents;
  for (platform::HKEY root : {platform::HKEY_CLASSES_ROOT, platform::HKEY_CURRENT_USER,
                              platform::HKEY_LOCAL_MACHINE}) {
    ReadKey(registry, root, "", contents);
  }
  return contents;
}

// What the log accounts for: files and folders below drive C: (relative
// to it, as DriveCPaths gives them) and registry keys and values.
struct Accounted {
  std::set<std::string> paths;
  std::set<std::string> keys;
  std::set<std::string> values;
};

Accounted ReadLog(Installation& installation) {
  Accounted accounted;
  const std::string logPath = installation.TargetFolder() + "\\setup\\uninst.log";
  platform::TIniFile log(installation.Test().Files(), logPath);
  const fs::path root = installation.Test().DriveC();
  auto add = [&](const std::string& windowsPath) {
    std::string path = windowsPath;
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    const fs::path host = installation.HostPath(path);
    if (!host.empty()) accounted.paths.insert(fs::relative(host, root).generic_string());
  };
  add(logPath);
  const std::string target = log.ReadString("uninstall", "directory", installation.TargetFolder());
  for (const char* section : {"files", "directories"}) {
    const std::int32_t total = log.ReadInteger(section, "total", 0);
    for (std::int32_t n = 1; n <= total && n <= 1000; ++n) {
      const std::string key = std::string(1, section[0]) + std::to_string(n);
      if (log.ValueExists(section, key)) add(target + log.ReadString(section, key, ""));
    }
  }
  const std::string backups = installation.TargetFolder() + "\\setup\\backup\\";
  for (const core::UndoRecord& record : core::ReadUndoRecords(log).records) {
    const std::string prefix = std::to_string(core::CodeOfRoot(record.root)) + "\\";
    switch (record.kind) {
      case core::UndoKind::kFile:
        add(record.path);
        add(backups + record.backup);
        break;
      case core::UndoKind::kCreated:
        add(record.path);
        break;
      case core::UndoKind::kValue:
        accounted.values.insert(prefix + platform::UpperCase1252(record.key) + "\\\\" +
                                platform::UpperCase1252(record.valueName));
        if (record.oldValue.state == core::RecordedValue::State::kInFile)
          add(backups + record.oldValue.file);
        break;
      case core::UndoKind::kKey:
        accounted.keys.insert(prefix + platform::UpperCase1252(record.key));
        break;
      case core::UndoKind::kTree:
        add(backups + record.backup);
        break;
      case core::UndoKind::kGroup:
        break;
    }
  }
  return accounted;
}

// The script that ends whatever state the run is in: the completion
// dialog's OK, or the exit button and terminate of a run that stopped.
void FinishWhateverHappened(Installation& installation) {
  installation.User().AnswerAlways(toolkit::ModalResult::kOk);
  installation.User().Do("finish", [&installation](toolkit::TApplication& application) {
    toolkit::TForm* complete = application.FindForm("complete");
    if (complete->Visible()) {
      complete->FindControl("Btn_complete")->UserClick();
      return;
    }
    installation.User().Click("abbruch", "Btn_terminate");
    application.FindForm("copying")->FindControl("Btn_exit")->UserClick();
  });
}

// The machines of the loop's thousand runs live in memory where the host
// has a memory file system: on a disk their creation and removal, not the
// installation, would take most of the time.
class TemporaryFoldersInMemory {
 public:
  TemporaryFoldersInMemory() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    std::error_code error;
    if (fs::is_directory("/dev/shm", error)) ::setenv("TMPDIR", "/dev/shm", 1);
  }
  ~TemporaryFoldersInMemory() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> old_;
};

struct LoopCase {
  const char* why;
  vk::testing::MediumOptions medium;
};

// Under the sanitizers a run takes several times as long; there the loop
// fails every third call, which still reaches every step of the run.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCallStride = 3;
#else
constexpr int kCallStride = 1;
#endif

class FaultLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(FaultLoop, EveryFileCallFailingLeavesOnlyWhatTheLogHolds) {
  const LoopCase& loop = GetParam();
  TemporaryFoldersInMemory inMemory;
  // One medium for every run: the sample product with a short folder loop,
  // its two components chosen.
  Installation built;
  PutSampleProduct(built);
  built.BuildMedium(loop.medium);
  built.EditMediumDescription("directories", "total", "2");
  const vk::testing::HandOverChoices choices{
      .components = {true, true, false, false, false, false, false}};

  int calls = 0;
  int walked = 0;
  int messages = 0;
  for (int n = 1;; n += kCallStride) {
    SCOPED_TRACE("file call " + std::to_string(n));
    Installation installation;
    installation.UseMedium(built.Test().MediumFolder());
    const std::set<std::string> filesBefore = DriveCPaths(installation);
    const RegistryContents registryBefore = ReadRegistry(installation.Context().registry);
    int callsBefore = 0;
    installation.User().Do("fail a call from here",
                           [&installation, &callsBefore, n](toolkit::TApplication&) {
                             callsBefore = installation.Faults().Calls(FileCall::kAny);
                             installation.Faults().FailCall(FileCall::kAny, n, Fault::kIoError);
                           });
    installation.HandOver(choices);
    FinishWhateverHappened(installation);
    ASSERT_EQ(installation.Run(), 0);
    ASSERT_TRUE(installation.User().Finished());
    if (installation.Faults().FaultsInjected() == 0) {
      calls = installation.Faults().Calls(FileCall::kAny) - callsBefore;
      break;
    }
    ++walked;
    if (!installation.Backend().MessageBoxes().empty()) ++messages;

    const Accounted accounted = ReadLog(installation);
    for (const std::string& path : DriveCPaths(installation)) {
      if (filesBefore.count(path) == 0) {
        EXPECT_EQ(accounted.paths.count(path), 1u) << path;
      }
    }
    const RegistryContents registryAfter = ReadRegistry(installation.Context().registry);
    for (const std::string& key : registryAfter.keys) {
      if (registryBefore.keys.count(key) == 0) {
        EXPECT_EQ(accounted.keys.count(key), 1u) << key;
      }
    }
    for (const auto& [name, value] : registryAfter.values) {
      auto before = registryBefore.values.find(name);
      if (before == registryBefore.values.end() || !(before->second == value)) {
        EXPECT_EQ(accounted.values.count(name), 1u) << name;
      }
    }
    if (HasFailure()) break;
  }
  std::cout << "[ " << loop.why << " ] " << walked << " fault points walked of " << calls
            << " file calls, " << messages
            << " ended with a message, the others went on past a failure the run does not "
               "look at\n";
  RecordProperty("fault_points", walked);
  EXPECT_GT(calls, 500);
  EXPECT_EQ(walked, (calls + kCallStride - 1) / kCallStride);
}

INSTANTIATE_TEST_SUITE_P(
    Media, FaultLoop,
    ::testing::Values(LoopCase{"stored", {}},
                      LoopCase{"compressed", {.compression = compress::MethodKind::mkRLE}}),
    vk::testing::NamedByWhy());

}  // namespace
}  // namespace vk::install::testing
