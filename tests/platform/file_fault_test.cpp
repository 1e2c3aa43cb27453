// Every call a piece of work makes of the file functions fails in turn,
// with each fault, once or from then on. The work must end in the error the
// system defines for it, or, where the failed call did not matter, with a
// complete result: never a crash, never a failure passed off as success,
// never a torn file. The files live in memory, so the host's disk is never
// touched; a watched folder, made the process's current one for the test,
// shows that no path slipped through to the host.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "compress/archive_exceptions.h"
#include "compress/archive_writer.h"
#include "compress/archiver.h"
#include "platform/files/ini_file.h"
#include "platform/files/stream.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/graphics.h"
#include "platform/toolkit/headless/headless_backend.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temporary_folder.h"

namespace vk::platform {
namespace {

namespace fs = std::filesystem;
using testing::FaultInjectingFileSystem;
using testing::FileCall;
using testing::MemoryFileSystem;

// A piece of work on the file functions.
struct Work {
  const char* name;
  // Puts the files the work starts from.
  std::function<void(MemoryFileSystem&)> prepare;
  std::function<void(FileSystem&)> run;
  // Rethrows the exception a run ended in and says whether it is the error
  // the system defines for this work; ADD_FAILURE for a wrong detail.
  std::function<bool(std::exception_ptr)> isDefinedError;
  // Checks the files after a run; completed tells whether it ended without
  // an error.
  std::function<void(MemoryFileSystem&, bool completed)> checkFiles;
};

// The uninstall log's keys before and after the work.
struct LogKey {
  const char* section;
  const char* key;
  const char* before;  // nullptr: not in the file before
  const char* after;
};
const LogKey kLogKeys[] = {
    {"important!", "c", "velmor-kit uninstall log", "velmor-kit uninstall log"},
    {"files", "total", "1", "2"},                       // replaced in place
    {"files", "f1", "\\a.txt", "\\a.txt"},
    {"files", "f2", nullptr, "\\bin\\b.txt"},           // appended in the middle
    {"uninstall", "name", "Viewer", "Viewer"},
    {"uninstall", "directory", nullptr, "C:\\Viewer"},  // appended at the end
    {"sysreg", "remove", nullptr, "1"},                 // a new section
};
constexpr const char* kLogPath = "C:\\setup\\uninst.log";

Work IniWrite() {
  return {
      "an INI write",
      [](MemoryFileSystem& memory) {
        memory.PutFile(kLogPath,
                       "[important!]\r\nc=velmor-kit uninstall log\r\n\r\n[files]\r\ntotal=1\r\n"
                       "f1=\\a.txt\r\n\r\n[uninstall]\r\nname=Viewer\r\n");
      },
      [](FileSystem& files) {
        TIniFile log(files, kLogPath);
        for (const LogKey& key : kLogKeys) {
          if (std::string(key.before ? key.before : "") != key.after) {
            log.WriteString(key.section, key.key, key.after);
          }
        }
        log.UpdateFile();
      },
      [](std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const EIniFileError& refused) {
          EXPECT_EQ(refused.FileName(), kLogPath);
          EXPECT_NE(std::string(refused.what()).find(kLogPath), std::string::npos) << refused.what();
          return true;
        } catch (...) {
          return false;
        }
      },
      [](MemoryFileSystem& memory, bool completed) {
        // Each write is in the file whole or not at all, and nothing else
        // changed.
        TIniFile log(memory, kLogPath);
        for (const LogKey& key : kLogKeys) {
          const std::string value = log.ReadString(key.section, key.key, "<missing>");
          const std::string before = key.before ? key.before : "<missing>";
          if (completed) {
            EXPECT_EQ(value, key.after) << key.section << "/" << key.key;
          } else {
            EXPECT_TRUE(value == before || value == key.after)
                << key.section << "/" << key.key << " = " << value;
          }
        }
      },
  };
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

constexpr const char* kDataPath = "C:\\data.bin";
const std::string kData = Pattern(150000);

Work StreamRead() {
  return {
      "a stream read",
      [](MemoryFileSystem& memory) { memory.PutFile(kDataPath, kData); },
      [](FileSystem& files) {
        TFileStream stream(files, kDataPath, FileMode::kOpenRead);
        std::string read(kData.size(), '\0');
        constexpr std::int32_t kBlock = 65536;
        for (std::size_t at = 0; at < read.size(); at += kBlock) {
          const auto count = static_cast<std::int32_t>(std::min<std::size_t>(kBlock, read.size() - at));
          stream.ReadBuffer(read.data() + at, count);
        }
        EXPECT_EQ(stream.Read(read.data(), 1), 0) << "the end of the file";
        EXPECT_TRUE(read == kData) << "the stream read other bytes";
      },
      [](std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const EFOpenError&) {
          return true;
        } catch (const EReadError&) {
          return true;
        } catch (...) {
          return false;
        }
      },
      [](MemoryFileSystem&, bool) {},
  };
}

constexpr const char* kArchivePath = "C:\\setup\\data.arc";
constexpr const char* kExpandedPath = "C:\\Programs\\Viewer\\bin\\viewer.exe";
const std::string kProgram = Pattern(70000);

Work ArchiveExpansion() {
  return {
      "an archive expansion",
      [](MemoryFileSystem& memory) {
        memory.PutFile("C:\\src\\viewer.exe", kProgram);
        memory.CreateDirectories("C:\\setup");
        TFileStream archive(memory, kArchivePath, FileMode::kCreate);
        compress::ArchiveWriter writer(archive, "LZH");
        writer.AddEntry("readme.txt", std::vector<std::uint8_t>(100, 'r'));
        writer.AddFile(memory, "C:\\src\\viewer.exe", "bin\\viewer.exe");
        writer.Finish();
      },
      [](FileSystem& files) {
        compress::TArchiver archiver(files);
        archiver.MakeDirectories = true;
        archiver.ExceptionOnFileError = true;
        archiver.SetTargetPath("C:\\Programs\\Viewer");
        std::string name = "BIN\\viewer.exe";
        archiver.ExpandFile(name, kArchivePath);
        EXPECT_EQ(name, kExpandedPath);
      },
      [](std::exception_ptr error) {
        // A failed call of the file functions is an I/O error, a drive that
        // cannot say its free space has none, a stream that cannot go on is
        // a stream error. A damaged header or a bad checksum would mean that
        // a failure passed as data.
        try {
          std::rethrow_exception(error);
        } catch (const compress::EInOutError&) {
          return true;
        } catch (const compress::EInsufficientDiskSpace&) {
          return true;
        } catch (const EStreamError&) {
          return true;
        } catch (...) {
          return false;
        }
      },
      [](MemoryFileSystem& memory, bool completed) {
        if (completed) {
          EXPECT_TRUE(memory.Content(kExpandedPath) == kProgram);
        }
      },
  };
}

// A bitmap of 2 by 1 pixels, 24 bits: red, then blue.
const std::string kBitmap(
    "BM\x3E\0\0\0\0\0\0\0\x36\0\0\0"
    "\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x08\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    "\0\0\xFF\xFF\0\0\0\0",
    62);

Work PictureLoad() {
  return {
      "a picture load",
      [](MemoryFileSystem& memory) { memory.PutFile("C:\\setup\\logo.bmp", kBitmap); },
      [](FileSystem& files) {
        toolkit::headless::HeadlessBackend backend;
        toolkit::TApplication application(backend);
        application.SetFiles(&files);
        toolkit::TBitmap bitmap;
        bitmap.LoadFromFile("C:\\SETUP\\LOGO.BMP");
        ASSERT_EQ(bitmap.Width(), 2);
        ASSERT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(bitmap.Pixel(1, 0), 0xFF0000FFu);
      },
      [](std::exception_ptr error) {
        // A file the toolkit cannot read, whatever the reason, is one it
        // cannot open; a bitmap it cannot decode would mean a failure
        // passed as data.
        try {
          std::rethrow_exception(error);
        } catch (const EFOpenError&) {
          return true;
        } catch (...) {
          return false;
        }
      },
      [](MemoryFileSystem&, bool) {},
  };
}

std::string Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return std::string(typeid(caught).name()) + ": " + caught.what();
  } catch (...) {
    return "an exception of an unknown type";
  }
}

TEST(FileFaultTest, EveryFaultPointEndsInTheDefinedErrorAndTheHostIsUntouched) {
  testing::TemporaryFolder watched;
  const fs::path before = fs::current_path();
  fs::current_path(watched.Path());
  for (const Work& work : {IniWrite(), StreamRead(), ArchiveExpansion(), PictureLoad()}) {
    for (testing::Fault fault :
         {testing::Fault::kDiskFull, testing::Fault::kIoError, testing::Fault::kMissingFile}) {
      for (testing::FaultRepeat repeat :
           {testing::FaultRepeat::kOnce, testing::FaultRepeat::kFromThenOn}) {
        int faultPoints = 0;
        const bool failedBefore = ::testing::Test::HasFailure();
        for (int n = 1;; ++n) {
          SCOPED_TRACE(std::string(work.name) + ", error " + std::to_string(testing::ErrorOf(fault)) +
                       (repeat == testing::FaultRepeat::kOnce ? " once" : " from then on") +
                       ", at call " + std::to_string(n));
          MemoryFileSystem memory;
          work.prepare(memory);
          FaultInjectingFileSystem files(memory);
          files.FailCall(FileCall::kAny, n, fault, repeat);
          bool completed = true;
          try {
            work.run(files);
          } catch (...) {
            completed = false;
            EXPECT_TRUE(work.isDefinedError(std::current_exception()))
                << Describe(std::current_exception());
          }
          if (files.FaultsInjected() == 0) {
            EXPECT_TRUE(completed) << "the work fails without a fault";
            work.checkFiles(memory, completed);
            break;
          }
          files.StopFailing();
          work.checkFiles(memory, completed);
          ++faultPoints;
          if (!failedBefore && ::testing::Test::HasFailure()) break;  // one report is enough
        }
        EXPECT_GE(faultPoints, 2) << work.name << ": the work made too few calls to test";
      }
    }
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(watched.Path())) << "something reached the host's current folder";
}

}  // namespace
}  // namespace vk::platform
