// Building a medium of 2,000 files and 200 MB, stored, beside a plain
// "cp -r" of the same tree (the goal: within twice its time), and
// compressed on a tenth of the files, bound by the encoder, in MB/s.
//
//   bench_media_build --benchmark_filter=Stored

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_product.h"
#include "media/medium_builder.h"

// posix_spawnp takes the environment as an argument, so the process's own environment is declared
// here and handed to cp unchanged.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using vk::compress::MethodKind;

// These are decimal units, so "200 MB" is 200,000,000 bytes. The rates below use the count that
// WriteSampleProduct returns, not this target.
constexpr int kFiles = 2000;
constexpr std::int64_t kTotalBytes = 200ll * 1000 * 1000;

// The product and the template, made once in a folder of the process.
class Fixture {
 public:
  // The folder is named after the process id, so two benchmark runs at the same time do not share
  // or delete each other's product.
  Fixture()
      : folder_(fs::temp_directory_path() / ("vk-bench-media-" + std::to_string(::getpid()))) {
    written_ = vk::bench::WriteSampleProduct(Product(), kFiles, kTotalBytes);
    // The option's single folder is ".", so the stored build takes the whole product tree.
    Write(folder_ / "template.inf",
          "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n"
          "[prggrp]\r\ntotal=0\r\n[Option_1]\r\nfolder1=.\r\n");
    // A tenth of the folders, for compressed mode.
    Write(folder_ / "tenth.inf",
          "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n"
          "[prggrp]\r\ntotal=0\r\n[Option_1]\r\nfolder1=folder0\r\nfolder2=folder1\r\n"
          "folder3=folder2\r\nfolder4=folder3\r\n");
    // BuildRequest needs a setup program and an uninstaller as files. Both are a few bytes, so
    // copying them adds next to nothing to each build.
    Write(folder_ / "setup", "#!/bin/sh\n");
    Write(folder_ / "uninst-vk", "stand-in\n");
  }
  // The error_code overload is used so that a failed removal cannot throw out of a destructor.
  ~Fixture() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  fs::path Product() const { return folder_ / "product"; }
  fs::path Output() const { return folder_ / "output"; }
  std::int64_t Bytes() const { return written_; }

  // The medium goes to Output(), the folder RemoveOutput clears, so every build starts from
  // nothing. Volumes are 64 MiB (67,108,864 bytes), so the 200,000,000-byte stored product fills
  // about three of them.
  vk::media::BuildRequest Request(const char* templateName) const {
    vk::media::BuildRequest request;
    request.product = Product();
    request.templateFile = folder_ / templateName;
    request.medium = Output();
    request.setupProgram = folder_ / "setup";
    request.uninstaller = folder_ / "uninst-vk";
    request.volumeSize = 64ll * 1024 * 1024;
    return request;
  }

  // Only regular files are counted, so folders add nothing. recursive_directory_iterator throws if
  // the folder does not exist.
  std::int64_t BytesBelow(const fs::path& folder) const {
    std::int64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) bytes += static_cast<std::int64_t>(entry.file_size());
    }
    return bytes;
  }

 private:
  static void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path folder_;
  std::int64_t written_ = 0;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// The output folder is removed, not emptied. "cp -r from to" with a missing "to" creates "to" as
// the copy itself; an existing "to" would get a nested "product" folder instead. remove_all on a
// missing path simply returns 0.
void RemoveOutput(benchmark::State& state) {
  state.PauseTiming();
  fs::remove_all(TheFixture().Output());
  state.ResumeTiming();
}

void BM_CopyTree(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const std::string from = fixture.Product().string();
  const std::string to = fixture.Output().string();
  for (auto _ : state) {
    RemoveOutput(state);
    // posix_spawnp takes char* const[], hence the casts. from and to live outside the loop, so the
    // pointers stay valid for every spawn.
    std::vector<char*> argv = {const_cast<char*>("cp"), const_cast<char*>("-r"),
                               const_cast<char*>(from.c_str()), const_cast<char*>(to.c_str()),
                               nullptr};
    pid_t child = -1;
    int status = 0;
    // Any failure skips: the spawn, the wait, or a nonzero raw status, which also covers cp dying
    // on a signal. waitpid is not reached if the spawn failed.
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(child, &status, 0) != child || status != 0) {
      state.SkipWithError("cp -r failed");
      break;
    }
  }
  // Reports the product's bytes per second for each copy, so the rate can be set beside
  // BM_BuildStored's.
  state.SetBytesProcessed(state.iterations() * fixture.Bytes());
}

void BM_BuildStored(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  // The request is made once, outside the loop, so only the build itself is timed.
  const vk::media::BuildRequest request = fixture.Request("template.inf");
  for (auto _ : state) {
    RemoveOutput(state);
    vk::media::BuildMedium(request);
  }
  state.SetBytesProcessed(state.iterations() * fixture.Bytes());
}

void BuildCompressed(benchmark::State& state, MethodKind method) {
  Fixture& fixture = TheFixture();
  vk::media::BuildRequest request = fixture.Request("tenth.inf");
  request.compression = method;
  // The rate counts only the four folders that tenth.inf names, so the MB/s is per input byte the
  // encoder actually sees.
  const std::int64_t bytes = fixture.BytesBelow(fixture.Product() / "folder0") +
                             fixture.BytesBelow(fixture.Product() / "folder1") +
                             fixture.BytesBelow(fixture.Product() / "folder2") +
                             fixture.BytesBelow(fixture.Product() / "folder3");
  for (auto _ : state) {
    RemoveOutput(state);
    vk::media::BuildMedium(request);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  // This is output size over input size, taken from the last iteration's medium, which stays on
  // disk. It includes setup, uninstaller and description, so 0.45 means the whole medium is 45% of
  // the four folders.
  state.counters["compressed"] =
      static_cast<double>(fixture.BytesBelow(fixture.Output())) / static_cast<double>(bytes);
}

void BM_BuildLzh(benchmark::State& state) { BuildCompressed(state, MethodKind::mkLZH); }
void BM_BuildRle(benchmark::State& state) { BuildCompressed(state, MethodKind::mkRLE); }

// Real time is used because cp does its work in a child process, whose CPU time this process's
// clock would not count.
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildStored)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildLzh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildRle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
