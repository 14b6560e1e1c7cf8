// Engine core: Update dispatch, routines, and a whole frame of a scene;
// allocations per steady frame are reported as a counter.
#include <benchmark/benchmark.h>

#include "bench/FrameTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
using namespace tr;

// Times three loads on the engine core: the update pass alone, a thousand waiting routines, and
// whole frames of a mixed scene. Spinner gives Update() next to nothing to do, and Pulser runs a
// routine without an end. Each benchmark builds its own Engine and runs a frame or two first, to
// keep start-up work out of the figures.
struct Spinner : Component {
  float angle = 0;
  void Update() override { angle += Time::deltaTime; }
};

struct Pulser : Component {
  int pulses = 0;
  void Start() override { StartRoutine(Pulse()); }
  // The wait equals three frames of 1/60 s. Pulsers started in the same frame wake together, so
  // costly frames alternate with ones that only wait.
  Routine Pulse() {
    for (;;) {
      co_await WaitForSeconds{0.05f};
      ++pulses;
    }
  }
};

constexpr double kDt = 1.0 / 60.0;

// Times whole frames and reports the heap allocations each one made.
void RunFrames(benchmark::State& state, Engine& engine) {
  const bench::FrameStats stats = bench::TimeFrames(state, [&] { engine.Frame(kDt); });
  state.counters["allocs/frame"] = stats.AllocationsPerFrame();
}

void BM_UpdateDispatch10k(benchmark::State& state) {
  Engine engine;
  auto& root = CreateGameObject("root");
  for (int i = 0; i < 10000; ++i) CreateGameObject("s", &root.transform()).AddComponent<Spinner>();
  engine.Frame(kDt);
  // Runs the update pass alone, without the rest of a frame.
  for (auto _ : state) engine.scene().RunUpdates();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateDispatch10k);

void BM_Routines1000(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) CreateGameObject("p").AddComponent<Pulser>();
  engine.Frame(kDt);
  RunFrames(state, engine);
}
BENCHMARK(BM_Routines1000);

void BM_Frame1000Objects(benchmark::State& state) {
  Engine engine;
  // Makes 2,000 objects with a Spinner each, parents and children, and 100 Pulsers on every tenth
  // parent.
  for (int i = 0; i < 1000; ++i) {
    auto& obj = CreateGameObject("o");
    obj.AddComponent<Spinner>();
    CreateGameObject("child", &obj.transform()).AddComponent<Spinner>();
    if (i % 10 == 0) obj.AddComponent<Pulser>();
  }
  engine.Frame(kDt);
  engine.Frame(kDt);
  RunFrames(state, engine);
}
BENCHMARK(BM_Frame1000Objects);

}  // namespace

int main(int argc, char** argv) {
  tr::Log::SetSink([](std::string_view) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
