// Start-up synthesis of every game sound: the clips of all sound slots, the
// perfect sequence and both music loops.
#include <benchmark/benchmark.h>

#include "game/services/SoundLibrary.h"

namespace {
void BM_SoundLibrary(benchmark::State& state) {
  double audioSeconds = 0.0;
  for (auto _ : state) {
    const SoundLibrary lib = SoundLibrary::Make();
    benchmark::DoNotOptimize(lib.menuBG.get());
    audioSeconds = 0.0;
    for (const NamedClip& c : lib.All()) audioSeconds += c.clip->length();
  }
  state.counters["audio_s"] = audioSeconds;
}
BENCHMARK(BM_SoundLibrary)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
