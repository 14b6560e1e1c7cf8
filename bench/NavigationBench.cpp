// Navigation figures: building the mesh of a 40 x 60 store (12 shelf rows,
// 4 counters) and of a large generated store, and one crowd step (the
// system's Animate) for 6, 200 and 400 agents walking between random aisle
// points in the large store (the last two show how the step grows).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/FrameTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/runtime/EngineSystems.h"

namespace {

using tr::CreateGameObject;

// An engine with a navigation system, logging muted.
struct NavWorld {
  static tr::EngineSystemsConfig Config() {
    tr::EngineSystemsConfig c{.navigation = true};
    c.navigationSettings.maxAgents = 512;  // room for the largest crowd measured
    return c;
  }
  NavWorld() : oldSink(tr::Log::SetSink([](std::string_view) {})) {}
  ~NavWorld() { tr::Log::SetSink(std::move(oldSink)); }
  tr::Log::Sink oldSink;
  tr::Engine engine;
  tr::EngineSystems systems{engine, Config()};
  tr::NavigationSystem& nav = *systems.navigation();
};

void Floor(float width, float depth) {
  CreateGameObject("Floor").AddComponent<tr::NavMeshSurface>(glm::vec2(0.0f), glm::vec2(width, depth));
}

void Box(float x, float z, glm::vec3 size) {
  tr::GameObject& g = CreateGameObject("Box");
  g.transform().SetPosition(glm::vec3(x, size.y * 0.5f, z));
  g.AddComponent<tr::NavMeshObstacle>(glm::vec3(0.0f), size);
}

// 40 x 60: twelve shelf rows with a cross aisle, four checkout counters.
void SmallStore() {
  Floor(40.0f, 60.0f);
  for (int row = 0; row < 12; ++row) {
    const float z = -24.0f + 3.6f * static_cast<float>(row);
    Box(-9.0f, z, {14.0f, 2.0f, 1.2f});
    Box(9.0f, z, {14.0f, 2.0f, 1.2f});
  }
  for (int i = 0; i < 4; ++i) Box(-12.0f + 8.0f * static_cast<float>(i), 24.0f, {1.2f, 1.0f, 3.0f});
}

// About 80 x 120: a grid of 6 x 26 shelves with 3 m aisles, 8 counters.
void LargeStore() {
  Floor(80.0f, 120.0f);
  for (int col = 0; col < 6; ++col)
    for (int row = 0; row < 26; ++row)
      Box(-30.0f + 12.0f * static_cast<float>(col), -52.0f + 4.0f * static_cast<float>(row), {9.0f, 2.0f, 1.0f});
  for (int i = 0; i < 8; ++i) Box(-28.0f + 8.0f * static_cast<float>(i), 55.0f, {1.2f, 1.0f, 3.0f});
}

void BM_BuildSmallStore(benchmark::State& state) {
  NavWorld w;
  SmallStore();
  for (auto _ : state) benchmark::DoNotOptimize(w.nav.Rebuild());
  state.counters["polygons"] = w.nav.polygonCount();
}
BENCHMARK(BM_BuildSmallStore)->Unit(benchmark::kMillisecond);

void BM_BuildLargeStore(benchmark::State& state) {
  NavWorld w;
  LargeStore();
  for (auto _ : state) benchmark::DoNotOptimize(w.nav.Rebuild());
  state.counters["polygons"] = w.nav.polygonCount();
}
BENCHMARK(BM_BuildLargeStore)->Unit(benchmark::kMillisecond);

glm::vec3 RandomAislePoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> x(-38.0f, 38.0f), z(-58.0f, 58.0f);
  for (;;) {
    tr::NavMeshHit hit;
    if (tr::NavMesh::SamplePosition(glm::vec3(x(rng), 0.0f, z(rng)), 0.5f, hit)) return hit.position;
  }
}

// One crowd step with `range(0)` agents. Agents that arrive get a new
// destination, as the game's Update would give them.
void BM_CrowdStep(benchmark::State& state) {
  NavWorld w;
  LargeStore();
  w.nav.Rebuild();
  std::mt19937 rng(7);
  std::vector<tr::NavMeshAgent*> agents;
  for (int i = 0; i < state.range(0); ++i) {
    tr::GameObject& g = CreateGameObject("Shopper");
    g.transform().SetPosition(RandomAislePoint(rng));
    auto& a = g.AddComponent<tr::NavMeshAgent>();
    a.radius = 0.4f;
    a.SetDestination(RandomAislePoint(rng));
    agents.push_back(&a);
  }
  tr::Time::deltaTime = 1.0f / 60.0f;
  // Warm up so paths are planned and the crowd is spread out.
  for (int i = 0; i < 120; ++i) w.nav.Animate();
  long arrivals = 0;
  bench::TimeFrames(state, [&] {
    w.nav.Animate();
    for (tr::NavMeshAgent* a : agents)
      if (!a->hasPath()) {
        a->SetDestination(RandomAislePoint(rng));
        ++arrivals;
      }
  });
  state.counters["agents"] = static_cast<double>(agents.size());
  state.counters["arrivals"] = static_cast<double>(arrivals);
}
BENCHMARK(BM_CrowdStep)->Arg(6)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
