// vk reg export of a deep and of a wide tree, in keys per second, which
// should not fall with the depth of the tree.
//
//   bench_reg_export --benchmark_filter=Deep

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/registry/reg_file.h"
#include "platform/registry/sqlite_registry.h"

namespace {

namespace fs = std::filesystem;
using vk::platform::HKEY;
using vk::platform::HKEY_CURRENT_USER;
using vk::platform::Registry;

// A store in a folder of its own, removed at the end.
class BenchStore {
 public:
  explicit BenchStore(const std::string& name)
      : folder_(fs::temp_directory_path() /
                ("vk-bench-reg-" + name + "-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    registry = vk::platform::OpenSqliteRegistry(folder_ / "registry.db");
  }
  ~BenchStore() {
    registry.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::unique_ptr<Registry> registry;

 private:
  fs::path folder_;
};

void Export(benchmark::State& state, Registry& registry, std::int64_t keys) {
  const vk::platform::RegKeyName top{HKEY_CURRENT_USER, "Software"};
  std::string text;
  for (auto _ : state) {
    if (vk::platform::ExportRegFile(registry, top, &text) != vk::platform::ERROR_SUCCESS) {
      state.SkipWithError("the export failed");
    }
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["keys"] = benchmark::Counter(static_cast<double>(keys),
                                              benchmark::Counter::kIsIterationInvariantRate);
}

// HKCU\Software\k\k\...\k, range(0) levels below Software.
void BM_ExportDeep(benchmark::State& state) {
  BenchStore store("deep");
  HKEY key{};
  store.registry->RegCreateKeyA(HKEY_CURRENT_USER, "Software", &key);
  for (std::int64_t level = 0; level < state.range(0); ++level) {
    HKEY child{};
    store.registry->RegCreateKeyA(key, "k", &child);
    store.registry->RegCloseKey(key);
    key = child;
  }
  store.registry->RegCloseKey(key);
  Export(state, *store.registry, state.range(0) + 1);
}

// HKCU\Software with range(0) subkeys, each with one value.
void BM_ExportWide(benchmark::State& state) {
  BenchStore store("wide");
  for (std::int64_t number = 0; number < state.range(0); ++number) {
    store.registry->RegSetValueA(HKEY_CURRENT_USER, "Software\\key" + std::to_string(number),
                                 vk::platform::REG_SZ, "value");
  }
  Export(state, *store.registry, state.range(0) + 1);
}

BENCHMARK(BM_ExportDeep)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWide)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
