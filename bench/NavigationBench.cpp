// Navigation figures: building the mesh of a 40 x 60 store (12 shelf rows,
// 4 counters) and of a large generated store, and one crowd step (the
// system's Animate) with agents walking between random aisle points:
// BM_CrowdStep for 6, 200 and 400 agents with a large store's floor for
// every 200 of them (how the step grows with the number of shoppers), and
// BM_CrowdStepOneStore for 200 and 400 agents in one large store (how it
// grows when the same floor gets twice as crowded).
#include <benchmark/benchmark.h>

#include <algorithm>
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

// About 80 x 120: a grid of 6 x 26 shelves with 3 m aisles, 8 counters,
// centred on x = `centerX`.
constexpr float kLargeStoreWidth = 80.0f;

void LargeStore(float centerX = 0.0f) {
  CreateGameObject("Floor").AddComponent<tr::NavMeshSurface>(glm::vec2(centerX, 0.0f),
                                                             glm::vec2(kLargeStoreWidth, 120.0f));
  for (int col = 0; col < 6; ++col)
    for (int row = 0; row < 26; ++row)
      Box(centerX - 30.0f + 12.0f * static_cast<float>(col), -52.0f + 4.0f * static_cast<float>(row),
          {9.0f, 2.0f, 1.0f});
  for (int i = 0; i < 8; ++i) Box(centerX - 28.0f + 8.0f * static_cast<float>(i), 55.0f, {1.2f, 1.0f, 3.0f});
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

// Centre of large store `i` of `stores` laid side by side, 2 m apart.
float StoreCenterX(int i, int stores) {
  return (static_cast<float>(i) - 0.5f * static_cast<float>(stores - 1)) * (kLargeStoreWidth + 2.0f);
}

glm::vec3 RandomAislePoint(std::mt19937& rng, float centerX) {
  std::uniform_real_distribution<float> x(centerX - 38.0f, centerX + 38.0f), z(-58.0f, 58.0f);
  for (;;) {
    tr::NavMeshHit hit;
    if (tr::NavMesh::SamplePosition(glm::vec3(x(rng), 0.0f, z(rng)), 0.5f, hit)) return hit.position;
  }
}

// One crowd step with `agents` agents spread over `stores` copies of the
// large store, each agent walking between random aisle points of its own
// store. Agents that arrive get a new destination, as the game's Update
// would give them. Timing starts once the crowd has settled: at the start
// all paths are asked for at once and the crowd plans them a few per frame,
// so for the first seconds many agents still follow short partial paths
// (with 400 agents that lasts several seconds), which is cheaper than the
// walking that follows.
void CrowdStep(benchmark::State& state, int agentCount, int stores) {
  constexpr int kSettleFrames = 900;  // 15 s of play
  NavWorld w;
  for (int i = 0; i < stores; ++i) LargeStore(StoreCenterX(i, stores));
  w.nav.Rebuild();
  std::mt19937 rng(7);
  std::vector<tr::NavMeshAgent*> agents;
  std::vector<float> home;  // centre x of each agent's store
  for (int i = 0; i < agentCount; ++i) {
    home.push_back(StoreCenterX(i % stores, stores));
    tr::GameObject& g = CreateGameObject("Shopper");
    g.transform().SetPosition(RandomAislePoint(rng, home.back()));
    auto& a = g.AddComponent<tr::NavMeshAgent>();
    a.radius = 0.4f;
    a.SetDestination(RandomAislePoint(rng, home.back()));
    agents.push_back(&a);
  }
  tr::Time::deltaTime = 1.0f / 60.0f;
  long arrivals = 0;
  const auto step = [&] {
    w.nav.Animate();
    for (std::size_t i = 0; i < agents.size(); ++i)
      if (!agents[i]->hasPath()) {
        agents[i]->SetDestination(RandomAislePoint(rng, home[i]));
        ++arrivals;
      }
  };
  for (int i = 0; i < kSettleFrames; ++i) step();
  arrivals = 0;
  const bench::FrameStats stats = bench::TimeFrames(state, step);
  state.counters["agents"] = static_cast<double>(agents.size());
  state.counters["arrivals"] = static_cast<double>(arrivals);
  state.counters["median_us"] = stats.MedianMs() * 1000.0;
}

// How the step grows with the number of shoppers: a store of the large
// store's size per 200 agents (400 agents walk two of them), so every agent
// meets as many neighbours and walks paths as long whatever the count, as
// in a bigger store with more shoppers.
void BM_CrowdStep(benchmark::State& state) {
  const int agents = static_cast<int>(state.range(0));
  CrowdStep(state, agents, std::max(1, agents / 200));
}
BENCHMARK(BM_CrowdStep)->Arg(6)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// How the step grows with crowding: all the agents in one large store, so
// 400 agents each have about twice the neighbours of 200 to steer around.
void BM_CrowdStepOneStore(benchmark::State& state) { CrowdStep(state, static_cast<int>(state.range(0)), 1); }
BENCHMARK(BM_CrowdStepOneStore)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
