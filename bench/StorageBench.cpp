// Preferences costs: a durable write (one committed, fsynced WAL
// transaction per call), a cached read, and Open of a store with 1,000 keys
// (part of start-up). The store lives in the working directory, not in a
// temp folder that may be memory-backed and would hide the fsync.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/storage/Preferences.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir(const char* name) {
  fs::path dir = fs::current_path() / ("storage-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  return dir;
}

void BM_SetInt(benchmark::State& state) {
  const fs::path dir = BenchDir("set-int");
  tr::Preferences::Open(dir);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tr::Preferences::SetInt("coins", ++i));
  tr::Preferences::Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMillisecond);

void BM_SetStringAmong1000Keys(benchmark::State& state) {
  const fs::path dir = BenchDir("set-string");
  tr::Preferences::Open(dir);
  int i = 0;
  const std::string value(64, 'v');
  for (auto _ : state) benchmark::DoNotOptimize(tr::Preferences::SetString("key" + std::to_string(i++ % 1000), value));
  tr::Preferences::Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_SetStringAmong1000Keys)->Unit(benchmark::kMillisecond);

void BM_GetInt(benchmark::State& state) {
  const fs::path dir = BenchDir("get-int");
  tr::Preferences::Open(dir);
  tr::Preferences::SetInt("coins", 1250);
  for (auto _ : state) benchmark::DoNotOptimize(tr::Preferences::GetInt("coins"));
  tr::Preferences::Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_GetInt);

void BM_OpenWith1000Keys(benchmark::State& state) {
  const fs::path dir = BenchDir("open");
  tr::Preferences::Open(dir);
  for (int i = 0; i < 1000; ++i) tr::Preferences::SetString("key" + std::to_string(i), std::string(64, 'v'));
  tr::Preferences::Close();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tr::Preferences::Open(dir));
    tr::Preferences::Close();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_OpenWith1000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
