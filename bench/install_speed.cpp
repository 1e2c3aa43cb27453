// A headless installation of a 2,000-file, 200 MB product beside what it
// does in the end: stored, against "cp -r" of the same tree (the goal:
// within 2.5 times its time); compressed (LZH), against expanding the same
// archives, with "vk archive extract" one archive a process and with the
// expander in one process (the goal: within 1.2 times). PeakMemory runs
// one installation in a child process of its own and reports its peak
// resident memory (the goal: under 50 MB, the same for a tenth of the
// product).
//
//   bench_install_speed --benchmark_filter=Stored

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_product.h"
#include "compress/archiver.h"
#include "media/medium_builder.h"
#include "platform/files/host_path_files.h"
#include "platform/files/ini_file.h"
#include "platform/process/session.h"
#include "platform/toolkit/application.h"
#include "tests/support/installation.h"

namespace {

namespace fs = std::filesystem;
using vk::compress::MethodKind;

constexpr int kFiles = 2000;
constexpr std::int64_t kTotalBytes = 200ll * 1000 * 1000;

const char* const kTemplateHead =
    "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n\r\n"
    "[software]\r\nname=Bench\r\n\r\n[directories]\r\nd0=C:\\Bench\r\n\r\n"
    "[prggrp]\r\ntotal=0\r\n\r\n";

// The product, its media and the archives, made once in a folder of the
// process.
class Fixture {
 public:
  Fixture() : folder_(fs::temp_directory_path() / ("vk-bench-install-" + std::to_string(::getpid()))) {
    bytes_ = vk::bench::WriteSampleProduct(Product(), kFiles, kTotalBytes);
    Write(folder_ / "all.inf", std::string(kTemplateHead) + "[Option_1]\r\nfolder1=.\r\n");
    Write(folder_ / "tenth.inf", std::string(kTemplateHead) +
                                     "[Option_1]\r\nfolder1=folder0\r\nfolder2=folder1\r\n"
                                     "folder3=folder2\r\nfolder4=folder3\r\n");
    Write(folder_ / "setup", "#!/bin/sh\n");
    Write(folder_ / "uninst-vk", "stand-in\n");
    Build("all.inf", "stored", std::nullopt);
    Build("tenth.inf", "stored-tenth", std::nullopt);
    Build("all.inf", "compressed", MethodKind::mkLZH);
    CutArchives();
  }
  ~Fixture() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  fs::path Product() const { return folder_ / "product"; }
  fs::path Medium(const char* name) const { return folder_ / "media" / name; }
  fs::path Output() const { return folder_ / "output"; }
  const std::vector<fs::path>& Archives() const { return archives_; }
  fs::path ArchiveFolder() const { return folder_ / "archives"; }
  std::int64_t Bytes() const { return bytes_; }

 private:
  static void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  void Build(const char* templateName, const char* name, std::optional<MethodKind> method) {
    vk::media::BuildRequest request;
    request.product = Product();
    request.templateFile = folder_ / templateName;
    request.medium = Medium(name);
    request.setupProgram = folder_ / "setup";
    request.uninstaller = folder_ / "uninst-vk";
    request.volumeSize = 0;
    request.compression = method;
    fs::create_directories(request.medium.parent_path());
    vk::media::BuildMedium(request);
  }

  // Each file's archive as a file of its own, cut from the compressed
  // medium's volume where setup.inf places it.
  void CutArchives() {
    vk::platform::HostPathFiles host;
    vk::platform::TIniFile description(host.Files(), (Medium("compressed") / "setup.inf").string());
    std::ifstream volume(Medium("compressed") / "zdata_01.dsk", std::ios::binary);
    fs::create_directories(folder_ / "archives");
    for (int n = 1;; ++n) {
      const std::string number = std::to_string(n);
      const std::string name = description.ReadString("Option_1", "f" + number, "[leer]");
      if (name == "[leer]") break;
      const auto offset = description.ReadInteger("Option_1", "p" + number, 0);
      const auto size = description.ReadInteger("Option_1", "z" + number, 0);
      std::string bytes(static_cast<std::size_t>(size), '\0');
      volume.seekg(offset);
      volume.read(bytes.data(), size);
      const fs::path archive = folder_ / "archives" / ("a" + number + ".ar_");
      Write(archive, bytes);
      archives_.push_back(archive);
    }
  }

  fs::path folder_;
  std::int64_t bytes_ = 0;
  std::vector<fs::path> archives_;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void RemoveOutput(benchmark::State& state) {
  state.PauseTiming();
  std::error_code error;
  fs::remove_all(TheFixture().Output(), error);
  fs::create_directories(TheFixture().Output());
  state.ResumeTiming();
}

// A fresh machine with the medium in its drive and the user's answers
// scripted: what a user has before starting setup, no part of the
// installation's cost.
std::unique_ptr<vk::testing::Installation> PrepareInstallation(const fs::path& medium) {
  auto installation = std::make_unique<vk::testing::Installation>();
  installation->LinkMedium(medium);
  installation->HandOver();
  installation->User().Click("complete", "Btn_complete");
  return installation;
}

// Setup's whole run on a prepared machine: description, file phase, log,
// group and registration.
void RunInstallation(vk::testing::Installation& installation) {
  if (installation.Run() != 0 || !installation.User().Finished())
    throw std::runtime_error("the installation did not end as it should");
}

// Times the installation alone: the machine is made before and removed
// after each timed run.
void TimeInstallations(benchmark::State& state, const char* medium) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto installation = PrepareInstallation(fixture.Medium(medium));
    state.ResumeTiming();
    RunInstallation(*installation);
    state.PauseTiming();
    installation.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * fixture.Bytes());
}

void BM_CopyTree(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    RemoveOutput(state);
    if (vk::platform::RunAndWait({"cp", "-r", fixture.Product().string(),
                                  (fixture.Output() / "product").string()}) != 0) {
      state.SkipWithError("cp -r failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * fixture.Bytes());
}

void BM_InstallStored(benchmark::State& state) { TimeInstallations(state, "stored"); }

void BM_ExtractArchives(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const std::string vk = (fs::path(VK_BINARY_DIR) / "tools" / "vk").string();
  // One process a archive, its listing of names thrown away.
  const std::string script = "for archive in \"$1\"/*; do \"$2\" archive extract \"$archive\" "
                             "-C \"$3\" >/dev/null || exit 1; done";
  for (auto _ : state) {
    RemoveOutput(state);
    if (vk::platform::RunAndWait({"sh", "-c", script, "sh", fixture.ArchiveFolder().string(), vk,
                                  fixture.Output().string()}) != 0) {
      state.SkipWithError("vk archive extract failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * fixture.Bytes());
}

void BM_ExpandArchives(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    RemoveOutput(state);
    // As vk archive extract does it, in one process.
    vk::platform::HostPathFiles host(fixture.Output(), vk::platform::HostPathText::kWindows1252);
    vk::compress::TArchiver archiver(host.Files());
    archiver.SetTargetPath(".\\");
    for (const fs::path& archive : fixture.Archives()) archiver.ExpandArchiveFile(archive.string());
  }
  state.SetBytesProcessed(state.iterations() * fixture.Bytes());
}

void BM_InstallCompressed(benchmark::State& state) { TimeInstallations(state, "compressed"); }

// The peak resident memory of one installation in a child process.
void PeakMemory(benchmark::State& state, const char* medium) {
  Fixture& fixture = TheFixture();
  double peakMegabytes = 0;
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        RunInstallation(*PrepareInstallation(fixture.Medium(medium)));
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || status != 0) {
      state.SkipWithError("the installation in the child failed");
      return;
    }
    peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  state.counters["peak_MB"] = peakMegabytes;
}

void BM_PeakMemory(benchmark::State& state) { PeakMemory(state, "stored"); }
void BM_PeakMemoryTenth(benchmark::State& state) { PeakMemory(state, "stored-tenth"); }
void BM_PeakMemoryCompressed(benchmark::State& state) { PeakMemory(state, "compressed"); }

BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InstallStored)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractArchives)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ExpandArchives)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InstallCompressed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PeakMemoryTenth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PeakMemoryCompressed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
