// Match figures: one whole frame (match logic, physics and trigger events)
// with the shoppers driving through the aisles, picking products and coins
// and checking out at the counters, in a store of the shipped size (1,200
// shelf products and 8 mannequins, 55 coins, 8 counters, 6 shoppers) and in
// a generated large store (5,000 products, 200 shoppers). Also counts heap allocations per
// frame once the match is warm.
//
// Shoppers are kinematic bodies moved by their Transform each frame along
// weaving paths, so their pick-up triggers sweep both shelf sides and the
// coin line of their aisle and reach a counter at its end.
//
// A third store (20,000 products, 400 shoppers) shows how the frame scales:
// twice the shoppers and four times the products of the large one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "bench/FrameTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "game/state/Controller.h"
#include "game/state/GlobalData.h"
#include "game/state/Layers.h"
#include "game/match/CoinView.h"
#include "game/match/CounterView.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/MannequinView.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerPickerView.h"
#include "game/match/PlayerView.h"
#include "game/match/PopUpPointView.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIMessage.h"
#include "game/utilities/ObjectPool.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr float kPi = 3.14159265f;

// Sends a pop-up back to its pool a second after it was switched on, as
// its animation would.
class PopUpLifetime : public tr::Component {
 protected:
  void OnEnable() override { left_ = 1.0f; }
  void Update() override {
    left_ -= static_cast<float>(kDt);
    if (left_ <= 0.0f) gameObject().SetActive(false);
  }

 private:
  float left_ = 1.0f;
};

tr::Template PopUp(const char* name) {
  return {name, [](tr::GameObject& root) {
            root.AddComponent<PopUpPointView>();
            root.AddComponent<PopUpLifetime>();
          }};
}

struct Layout {
  int columns;  // shelf columns, 6 apart along x
  int rows;     // shelf rows, 19 apart along z
  int maxProducts;
  int counters;    // at the south end of the first aisles
  int mannequins;  // along the north wall
  int shoppers;
  float halfDepth;  // shoppers drive between -halfDepth and +halfDepth
};

// Shelves run along z, 16 long, with products every 0.8 on both sides.
class MatchWorld {
 public:
  explicit MatchWorld(const Layout& l)
      : dataDir_(std::filesystem::temp_directory_path() / ("trolley-match-bench-" + std::to_string(l.shoppers))),
        oldSink_(tr::Log::SetSink([](std::string_view) {})) {
    std::filesystem::remove_all(dataDir_);
    tr::Preferences::Open(dataDir_);
    tr::Random::Seed(7);
    tr::WallClock::Set(tr::DateTime{2026, 1, 1, 12, 0, 0});
    Build(l);
    GlobalData::ResetAll();
    GlobalData::isInGamePlay = true;
    GlobalData::isToMove = true;
  }
  ~MatchWorld() {
    engine_.scene().Clear();
    GlobalData::ResetAll();
    tr::Preferences::Close();
    tr::WallClock::UseSystem();
    tr::Log::SetSink(std::move(oldSink_));
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  void Frame() {
    time_ += static_cast<float>(kDt);
    for (std::size_t i = 0; i < shoppers_.size(); ++i) {
      const Lane& lane = lanes_[i];
      const float x = lane.x + 2.0f * std::sin(2.0f * kPi * time_ / 3.1f + lane.phase);
      const float z = halfDepth_ * std::sin(2.0f * kPi * time_ / 24.0f + lane.phase);
      shoppers_[i]->transform().SetPosition({x, 0.0f, z});
    }
    engine_.Frame(kDt);
    tr::WallClock::Advance(kDt);
  }

  [[nodiscard]] int picks() const { return static_cast<int>(game_->unavailableItems.size()); }
  [[nodiscard]] double spent() const {
    double sum = 0.0;
    for (const auto* s : shoppers_) sum += s->purchasedAmount;
    return sum;
  }
  [[nodiscard]] std::size_t products() const { return products_; }

 private:
  struct Lane {
    float x;
    float phase;
  };

  void Build(const Layout& l) {
    tr::Scene& scene = engine_.scene();
    scene.BeginBuild();
    auto& registry = scene.CreateGameObject("Registry").AddComponent<Controller>();
    game_ = &scene.CreateGameObject("Game").AddComponent<GameController>();
    auto& players = scene.CreateGameObject("Players").AddComponent<PlayerController>();
    registry.gameController = game_;
    registry.playerController = players;
    game_->seconds = 1.0e6f;  // the clock never reaches a warning or the end
    game_->spawnUnAvailableItems = true;
    game_->coinPrefab = {"Coin", [](tr::GameObject& root) {
                           root.SetLayer(Layers::COINS);
                           root.AddComponent<tr::CircleCollider>(0.3f).SetIsTrigger(true);
                           root.AddComponent<CoinView>();
                         }};

    auto& hud = scene.CreateGameObject("GamePlayPage");
    auto& page = hud.AddComponent<UIGamePlay>();
    page.time = scene.CreateGameObject("Clock", &hud.transform()).AddComponent<tr::Text>();
    page.IoLeaderboard = hud.AddComponent<IOLeaderboardService>();
    auto& messages = scene.CreateGameObject("Messages").AddComponent<UIMessage>();
    auto& warning = scene.CreateGameObject("FullTrolley", &messages.transform());
    warning.SetActive(false);
    messages.emptyCartWarning = warning;
    players.coinPopUpPool = scene.CreateGameObject("PopUps").AddComponent<ObjectPool>(
        std::vector<tr::Template>{PopUp("PricePopUp"), PopUp("CheckoutPopUp")}, 8);
    players.trolleyItemMeshes = {tr::Mesh::Box(), tr::Mesh::Sphere(), tr::Mesh::Cylinder()};

    const float x0 = -3.0f * static_cast<float>(l.columns - 1);
    const float z0 = -9.5f * static_cast<float>(l.rows - 1);
    for (int c = 0; c < l.columns; ++c)
      for (int r = 0; r < l.rows; ++r) {
        const float sx = x0 + 6.0f * static_cast<float>(c);
        const float sz = z0 + 19.0f * static_cast<float>(r);
        auto& shelf = scene.CreateGameObject("Shelf");
        shelf.transform().SetPosition({sx, 0.0f, sz});
        shelf.AddComponent<tr::BoxCollider>(glm::vec3(1.4f, 1.6f, 16.0f));
        for (int k = 0; k < 20; ++k)
          for (float side : {-0.9f, 0.9f}) {
            if (static_cast<int>(products_) == l.maxProducts) continue;
            auto& p = scene.CreateGameObject("Product");
            p.transform().SetPosition({sx + side, 1.0f, sz - 7.6f + 0.8f * static_cast<float>(k)});
            p.AddComponent<tr::BoxCollider>(glm::vec3(0.5f)).SetIsTrigger(true);
            p.AddComponent<tr::MeshRenderer>(tr::Mesh::Box());
            p.AddComponent<GameItem>();
            ++products_;
          }
      }
    for (int i = 0; i < l.mannequins; ++i) {
      auto& m = scene.CreateGameObject("Mannequin");
      m.transform().SetPosition({-16.0f + 4.0f * static_cast<float>(i + i / 4), 0.0f, l.halfDepth + 0.5f});
      m.AddComponent<tr::BoxCollider>(glm::vec3(0.5f)).SetIsTrigger(true);
      auto& look = m.AddComponent<tr::MeshRenderer>(tr::Mesh::Capsule());
      m.AddComponent<GameItem>().type = GameItemType::Mannequin;
      auto& view = m.AddComponent<MannequinView>();
      view.meshFilter = look;
      view.mesh = tr::Mesh::Cone();
      ++products_;
    }
    // Aisles lie between the shelf columns and outside the outer ones.
    std::vector<float> aisles;
    for (int c = 0; c <= l.columns; ++c) aisles.push_back(x0 - 3.0f + 6.0f * static_cast<float>(c));
    for (int i = 0; i < l.counters; ++i) {
      auto& counter = scene.CreateGameObject("Counter");
      counter.SetLayer(Layers::COUNTERS);
      counter.transform().SetPosition(
          {aisles[static_cast<std::size_t>(i) % aisles.size()] - 1.0f, 0.0f, -(l.halfDepth - 2.0f)});
      counter.AddComponent<tr::BoxCollider>(glm::vec3(2.0f)).SetIsTrigger(true);
      counter.AddComponent<CounterView>();
    }
    // Coins on the aisle centre lines, 8 apart, up to 35 per 6 aisles.
    const int coinsPerAisle = 5;
    for (float ax : aisles)
      for (int k = 0; k < coinsPerAisle; ++k) {
        auto& spot = scene.CreateGameObject("CoinSpot");
        spot.transform().SetPosition({ax, 0.0f, -16.0f + 8.0f * static_cast<float>(k)});
        game_->coinSpawnPoints.emplace_back(spot.transform());
      }

    halfDepth_ = l.halfDepth;
    for (int i = 0; i < l.shoppers; ++i) {
      const bool self = i == 0;
      auto& body = scene.CreateGameObject(self ? "Player" : "Shopper");
      body.AddComponent<tr::Rigidbody>(tr::RigidbodyKind::Kinematic);
      body.AddComponent<tr::CircleCollider>(0.55f);
      auto& view = body.AddComponent<PlayerView>();
      view.self = self;
      auto& picker = scene.CreateGameObject("Picker", &body.transform());
      picker.AddComponent<tr::CircleCollider>(0.4f).SetIsTrigger(true);
      picker.AddComponent<PlayerPickerView>().playerView = view;
      for (int layerIndex = 0; layerIndex < 3; ++layerIndex) {
        auto& layerObj = scene.CreateGameObject("Layer", &body.transform());
        auto& layer = layerObj.AddComponent<ItemLayerView>();
        for (int k = 0; k < 8; ++k) {
          auto& slot = scene.CreateGameObject("Slot", &layerObj.transform());
          layer.items.emplace_back(slot);
          layer.filters.emplace_back(slot.AddComponent<tr::MeshRenderer>());
        }
        view.trollyItemLayers.emplace_back(layer);
      }
      if (self) players.selfPlayer = view;
      players.players.emplace_back(view);
      shoppers_.push_back(&view);
      lanes_.push_back({aisles[static_cast<std::size_t>(i) % aisles.size()],
                        2.0f * kPi * static_cast<float>(i) / static_cast<float>(l.shoppers)});
    }
    scene.EndBuild();
  }

  std::filesystem::path dataDir_;
  tr::Log::Sink oldSink_;
  tr::Engine engine_;
  tr::EngineSystems systems_{engine_, {.physics = true}};
  GameController* game_ = nullptr;
  std::vector<PlayerView*> shoppers_;
  std::vector<Lane> lanes_;
  std::size_t products_ = 0;
  float halfDepth_ = 24.0f;
  float time_ = 0.0f;
};

constexpr Layout kShipped{10, 3, 1200, 8, 8, 6, 27.0f};
constexpr Layout kLarge{21, 6, 5000, 20, 0, 200, 57.0f};
constexpr Layout kHuge{42, 12, 20000, 40, 0, 400, 114.0f};

void RunMatch(benchmark::State& state, const Layout& layout) {
  MatchWorld w(layout);
  // Warm: the pools, the pair tables and the respawn lists reach their
  // working sizes; shoppers fill up and check out.
  for (int i = 0; i < 1800; ++i) w.Frame();
  const int picksBefore = w.picks();
  const bench::FrameStats stats = bench::TimeFrames(state, [&] { w.Frame(); });
  state.counters["median_ms"] = stats.MedianMs();
  state.counters["slowest_ms"] = stats.maxMs;
  state.counters["products"] = static_cast<double>(w.products());
  state.counters["allocs/frame"] = stats.AllocationsPerFrame();
  state.counters["frames_allocating_%"] = stats.AllocatingPercent();
  state.counters["picks/s"] = stats.PerFrame(w.picks() - picksBefore) / kDt;
  benchmark::DoNotOptimize(w.spent());
}

void BM_MatchFrame_Shipped6Shoppers(benchmark::State& state) { RunMatch(state, kShipped); }
BENCHMARK(BM_MatchFrame_Shipped6Shoppers)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_MatchFrame_Large200Shoppers(benchmark::State& state) { RunMatch(state, kLarge); }
BENCHMARK(BM_MatchFrame_Large200Shoppers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MatchFrame_Huge400Shoppers(benchmark::State& state) { RunMatch(state, kHuge); }
BENCHMARK(BM_MatchFrame_Huge400Shoppers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
