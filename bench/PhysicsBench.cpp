// Physics on the floor plane: a store of 5,000 product triggers with 200
// shoppers walking loops through them, per fixed step (sync, Box2D step,
// write-back, trigger delivery), and queries against the full store.
// Allocations per step are reported as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/FrameTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/EngineSystems.h"

namespace {
using namespace tr;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kProductLayer = 10;
constexpr int kShopperLayer = 8;

struct Counter : Component {
  long long* events = nullptr;
  void OnTriggerEnter(Collider&) override { ++*events; }
  void OnTriggerExit(Collider&) override { ++*events; }
};

// Products on a 100 x 50 grid 0.8 apart (80 x 40 units), walls around it,
// shoppers on circular loops of 3 to 12 units that cross many products.
struct Store {
  Engine engine;
  EngineSystems systems{engine, {.physics = true}};
  PhysicsSystem& physics = *systems.physics();
  std::vector<GameObject*> shoppers;
  std::vector<Rigidbody*> bodies;
  long long events = 0;
  float time = 0.0f;

  Store(int products, int shopperCount, RigidbodyKind kind) {
    for (int i = 0; i < products; ++i) {
      GameObject& p = CreateGameObject("Product");
      p.SetLayer(kProductLayer);
      p.transform().SetPosition(glm::vec3(0.8f * static_cast<float>(i % 100) - 40.0f, 1.0f,
                                          0.8f * static_cast<float>(i / 100) - 20.0f));
      p.AddComponent<BoxCollider>(glm::vec3(0.3f)).SetIsTrigger(true);
      p.AddComponent<Counter>().events = &events;
    }
    const glm::vec3 walls[4][2] = {{{0, 0, -22}, {84, 2, 1}},
                                   {{0, 0, 22}, {84, 2, 1}},
                                   {{-42, 0, 0}, {1, 2, 44}},
                                   {{42, 0, 0}, {1, 2, 44}}};
    for (const auto& w : walls) {
      GameObject& wall = CreateGameObject("Wall");
      wall.transform().SetPosition(w[0]);
      wall.AddComponent<BoxCollider>(w[1]);
    }
    for (int i = 0; i < shopperCount; ++i) {
      GameObject& s = CreateGameObject("Shopper");
      s.SetLayer(kShopperLayer);
      s.transform().SetPosition(PathPoint(i, 0.0f));
      s.AddComponent<CircleCollider>(0.35f);
      auto& rb = s.AddComponent<Rigidbody>(kind);
      rb.SetFixedRotation(true);
      s.AddComponent<Counter>().events = &events;
      shoppers.push_back(&s);
      bodies.push_back(&rb);
    }
    engine.Frame(kDt);  // Start() and the first step build every fixture
  }

  static glm::vec3 PathPoint(int i, float t) {
    const float fi = static_cast<float>(i);
    const glm::vec3 centre(std::fmod(fi * 7.3f, 70.0f) - 35.0f, 0.0f, std::fmod(fi * 3.1f, 30.0f) - 15.0f);
    const float radius = 3.0f + std::fmod(fi, 10.0f);
    const float speed = 3.0f / radius;  // 3 units per second along the loop
    const float a = speed * t + fi;
    return centre + radius * glm::vec3(std::cos(a), 0.0f, std::sin(a));
  }

  // What the game does between steps, then the step itself.
  void Step() {
    time += kDt;
    for (std::size_t i = 0; i < shoppers.size(); ++i) {
      const glm::vec3 p = PathPoint(static_cast<int>(i), time);
      if (bodies[i]->isKinematic())
        shoppers[i]->transform().SetPosition(p);
      else
        bodies[i]->MovePosition(p);
    }
    physics.FixedStep(kDt);
  }
};

void StoreStep(benchmark::State& state, RigidbodyKind kind) {
  Store store(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kind);
  for (int i = 0; i < 120; ++i) store.Step();  // warm the pools and the pair table
  const long long eventsBefore = store.events;
  const bench::FrameStats steps = bench::TimeFrames(state, [&] { store.Step(); });
  state.counters["allocs/step"] = steps.AllocationsPerFrame();
  state.counters["events/step"] = steps.PerFrame(static_cast<double>(store.events - eventsBefore));
  state.counters["colliders"] = static_cast<double>(store.physics.colliderCount());
}

void BM_StepKinematicShoppers(benchmark::State& state) { StoreStep(state, RigidbodyKind::Kinematic); }
void BM_StepDynamicShoppers(benchmark::State& state) { StoreStep(state, RigidbodyKind::Dynamic); }
BENCHMARK(BM_StepKinematicShoppers)->Args({5000, 200})->Args({5000, 6})->Args({0, 200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepDynamicShoppers)->Args({5000, 200})->Args({5000, 6})->Unit(benchmark::kMicrosecond);

// A query includes bringing the world in line with the Transforms, which
// scans every collider once.
void BM_OverlapCircleInStore(benchmark::State& state) {
  Store store(5000, 200, RigidbodyKind::Kinematic);
  std::vector<Collider*> hits;
  hits.reserve(64);
  long long found = 0;
  int i = 0;
  for (auto _ : state) {
    found += Physics::OverlapCircle(Store::PathPoint(i++ % 200, 0.0f), 1.0f, 1u << kProductLayer, hits);
  }
  state.counters["hits/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapCircleInStore)->Unit(benchmark::kMicrosecond);

void BM_RaycastInStore(benchmark::State& state) {
  Store store(5000, 200, RigidbodyKind::Kinematic);
  RaycastHit hit;
  long long hits = 0;
  int i = 0;
  for (auto _ : state) {
    const float a = 0.1f * static_cast<float>(i++);
    hits += Physics::Raycast(glm::vec3(0.0f), glm::vec3(std::cos(a), 0.0f, std::sin(a)), 30.0f, Physics::kAllLayers,
                             hit, QueryTriggers::Ignore);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastInStore)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  tr::Log::SetSink([](std::string_view) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
