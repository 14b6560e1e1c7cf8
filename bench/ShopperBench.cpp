// Match frames with shoppers: the whole engine frame (input, the canvas's
// pointer pass, physics with trigger delivery, every Update and LateUpdate,
// the crowd) with the player's shopper played by the autoplay bot through
// the joystick and computer shoppers choosing products and counters.
//
//   BM_MatchFrame/6      the player and five computer shoppers in a 40 x 60
//                        store (24 shelves, 816 products)
//   BM_MatchFrame/201    the player and 200 computer shoppers in an 80 x 120
//                        store (156 shelves, 4,992 products)
//   BM_ShippedStoreFrame a frame of a match in the shipped store (scene 0
//                        built from assets/store.json), animation included
//   BM_ShippedStoreMatch one whole 120 s match there, start to game over,
//                        and what the bot and the computer shoppers collected
//
// Counters: median and worst frame in ms, heap allocations per frame.
// Shelves are restocked every 10 s of game time (outside the timing), so a
// long run keeps measuring shoppers that shop rather than an empty store.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/FrameTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/MatchTemplates.h"
#include "game/state/Controller.h"
#include "game/game_flow/GameManager.h"
#include "game/state/GlobalData.h"
#include "game/state/Layers.h"
#include "game/match/AIPlayerView.h"
#include "game/match/AutoplayBot.h"
#include "game/match/CameraController.h"
#include "game/match/CounterView.h"
#include "game/match/CrownView.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/GenerateRandomUserName.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerNameView.h"
#include "game/match/PlayerPickerView.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"
#include "game/match/VirtualJoystick.h"
#include "game/scene/StoreScene.h"
#include "game/screens/UIGamePlay.h"
#include "game/services/AnalyticsService.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

// The systems of a match as --no-render runs it: no draw list.
tr::EngineSystemsConfig MatchSystems() {
  return {.ui = true, .uiDrawList = false, .physics = true, .navigation = true};
}

struct StorePlan {
  glm::vec2 floor;
  int columns, rows;  // shelves
  float shelfLength, columnStep, rowStep;
  int productsPerSide;
  int counters;
};
constexpr StorePlan kDefaultStore{{40.0f, 60.0f}, 2, 12, 14.0f, 18.0f, 3.6f, 17, 4};
constexpr StorePlan kLargeStore{{80.0f, 120.0f}, 6, 26, 9.0f, 12.0f, 4.0f, 16, 8};

// Shoppers as the scene makes them: a computer shopper on its agent with a
// kinematic body, a pick-up trigger and a name.
void BuildComputerShopper(tr::GameObject& root) {
  auto& agent = root.AddComponent<tr::NavMeshAgent>();
  agent.speed = 5.5f;
  agent.acceleration = 24.0f;
  agent.angularSpeed = 540.0f;
  agent.radius = 0.45f;
  agent.stoppingDistance = 0.2f;
  root.AddComponent<tr::Rigidbody>(tr::RigidbodyKind::Kinematic);
  auto& view = root.AddComponent<PlayerView>();
  view.speed = 5.5f;
  tr::GameObject& picker = tr::CreateGameObject("Picker", &root.transform());
  picker.AddComponent<tr::CircleCollider>(0.6f).SetIsTrigger(true);
  picker.AddComponent<PlayerPickerView>().playerView = &view;
  root.AddComponent<AIPlayerView>();
  root.AddComponent<GenerateRandomUserName>();
}

class Match {
 public:
  Match(const StorePlan& plan, int computerShoppers)
      : oldSink_(tr::Log::SetSink([](std::string_view) {})), systems_(engine_, Systems(computerShoppers)) {
    tr::Screen::Reset();
    tr::Random::Seed(1);
    tr::Input::Reset();
    GlobalData::ResetAll();
    Build(plan);
    systems_.navigation()->Rebuild();
    std::mt19937 rng(3);
    for (int i = 0; i < computerShoppers + 1; ++i) {
      tr::GameObject& spot = tr::CreateGameObject("Spawn");
      spot.transform().SetPosition(AislePoint(rng, plan));
      players_->spawnPoints.emplace_back(spot.transform());
    }
    players_->maxAIPlayers = computerShoppers;
    players_->SpawnPlayers();
    players_->UpdateLeaderboard();
    GlobalData::isToMove = true;
    GlobalData::isInGamePlay = true;
  }
  ~Match() {
    engine_.scene().Clear();
    GlobalData::ResetAll();
    tr::Input::Reset();
    tr::Log::SetSink(std::move(oldSink_));
  }

  void Frame() { engine_.Frame(kDt); }
  // Every picked product back on its shelf and in the list of targets.
  void Restock() {
    for (const UnavailableGameItem& record : game_->unavailableItems)
      if (record.item && !record.item->IsPickable()) {
        record.item->Enable();
        game_->availableItems.push_back(record.item);
      }
    game_->unavailableItems.clear();
  }
  GameController& game() { return *game_; }
  PlayerController& players() { return *players_; }
  AutoplayBot& bot() { return *bot_; }

 private:
  static tr::EngineSystemsConfig Systems(int computerShoppers) {
    tr::EngineSystemsConfig s = MatchSystems();
    s.navigationSettings.maxAgents = std::max(s.navigationSettings.maxAgents, computerShoppers + 8);
    return s;
  }

  static glm::vec3 AislePoint(std::mt19937& rng, const StorePlan& plan) {
    std::uniform_real_distribution<float> x(-plan.floor.x * 0.5f + 1.0f, plan.floor.x * 0.5f - 1.0f);
    std::uniform_real_distribution<float> z(-plan.floor.y * 0.5f + 1.0f, plan.floor.y * 0.5f - 6.0f);
    for (;;) {
      tr::NavMeshHit hit;
      if (tr::NavMesh::SamplePosition(glm::vec3(x(rng), 0.0f, z(rng)), 0.3f, hit)) return hit.position;
    }
  }

  void Build(const StorePlan& plan) {
    tr::Scene& scene = engine_.scene();
    scene.BeginBuild();
    tr::GameObject& controllers = tr::CreateGameObject("Controller");
    auto& registry = controllers.AddComponent<Controller>();
    game_ = &controllers.AddComponent<GameController>();
    players_ = &controllers.AddComponent<PlayerController>();
    auto& follow = controllers.AddComponent<CameraController>();
    registry.gameController = game_;
    registry.playerController = players_;
    registry.cameraController = &follow;
    game_->seconds = 1.0e9f;
    players_->aiPlayerPrefab = tr::Template{"AIPlayer", BuildComputerShopper};
    players_->playerNamePrefab = MakeNameTagTemplate();
    players_->crownView = tr::Instantiate(MakeCrownTemplate()).GetComponent<CrownView>();

    tr::CreateGameObject("Floor").AddComponent<tr::NavMeshSurface>(glm::vec2(0.0f), plan.floor);
    const auto product = tr::Mesh::Box();
    for (int c = 0; c < plan.columns; ++c)
      for (int r = 0; r < plan.rows; ++r) {
        const float x = (static_cast<float>(c) - static_cast<float>(plan.columns - 1) * 0.5f) * plan.columnStep;
        const float z = -plan.floor.y * 0.5f + 6.0f + static_cast<float>(r) * plan.rowStep;
        const glm::vec3 size(plan.shelfLength, 1.6f, 1.0f);
        tr::GameObject& shelf = tr::CreateGameObject("Shelf");
        shelf.transform().SetPosition({x, 0.8f, z});
        shelf.AddComponent<tr::BoxCollider>(size);
        shelf.AddComponent<tr::NavMeshObstacle>(glm::vec3(0.0f), size);
        const float spacing = plan.shelfLength / static_cast<float>(plan.productsPerSide);
        for (int i = 0; i < plan.productsPerSide; ++i)
          for (float side : {-1.0f, 1.0f}) {
            tr::GameObject& g = tr::CreateGameObject("Product");
            g.transform().SetPosition(
                {x - plan.shelfLength * 0.5f + spacing * (static_cast<float>(i) + 0.5f), 1.0f, z + side * 0.65f});
            g.transform().SetLocalScale(glm::vec3(0.35f));
            g.AddComponent<tr::BoxCollider>().SetIsTrigger(true);
            g.AddComponent<tr::MeshRenderer>(product);
            g.AddComponent<GameItem>();
          }
      }
    for (int i = 0; i < plan.counters; ++i) {
      const float x = (static_cast<float>(i) - static_cast<float>(plan.counters - 1) * 0.5f) * 8.0f;
      tr::GameObject& counter = tr::CreateGameObject("Counter");
      counter.SetLayer(Layers::COUNTERS);
      counter.transform().SetPosition({x, 0.5f, plan.floor.y * 0.5f - 3.0f});
      counter.AddComponent<tr::BoxCollider>(glm::vec3(2.0f, 1.0f, 2.0f)).SetIsTrigger(true);
      counter.AddComponent<CounterView>();
      game_->counterSpots.emplace_back(counter.transform());
    }

    // The HUD with the joystick, and the follow camera.
    tr::GameObject& canvas = tr::CreateUIObject("Canvas");
    canvas.AddComponent<tr::Canvas>();
    canvas.AddComponent<tr::CanvasScaler>();
    canvas.AddComponent<UIGamePlay>();
    tr::GameObject& stick = tr::Instantiate(MakeJoystickTemplate(), &canvas.transform());
    stick.SetActive(true);
    players_->virtualJoystick = stick.GetComponent<VirtualJoystick>();
    tr::GameObject& rig = tr::CreateGameObject("CameraRig");
    tr::GameObject& cam = tr::CreateGameObject("Main Camera", &rig.transform());
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({0.0f, 11.0f, -8.5f});
    cam.transform().SetLocalEulerAngles({52.0f, 0.0f, 0.0f});
    cam.AddComponent<tr::Camera>();

    tr::GameObject& player = tr::CreateGameObject("Player");
    player.AddComponent<tr::CircleCollider>(0.5f);
    player.AddComponent<tr::Rigidbody>().SetFixedRotation(true);
    auto& view = player.AddComponent<PlayerView>();
    view.self = true;
    view.speed = 6.5f;
    tr::GameObject& picker = tr::CreateGameObject("Picker", &player.transform());
    picker.AddComponent<tr::CircleCollider>(0.6f).SetIsTrigger(true);
    picker.AddComponent<PlayerPickerView>().playerView = &view;
    player.AddComponent<PlayerMovement>().joystick = players_->virtualJoystick;
    players_->selfPlayer = &view;
    follow.target = &player.transform();
    follow.cameraParent = &rig.transform();
    bot_ = &tr::CreateGameObject("Bot").AddComponent<AutoplayBot>();
    scene.EndBuild();
  }

  tr::Log::Sink oldSink_;
  tr::Engine engine_;
  tr::EngineSystems systems_;
  GameController* game_ = nullptr;
  PlayerController* players_ = nullptr;
  AutoplayBot* bot_ = nullptr;
};

// Median and worst frame, allocations per frame.
void ReportFrames(benchmark::State& state, const bench::FrameStats& stats) {
  state.counters["median_ms"] = stats.MedianMs();
  state.counters["max_ms"] = stats.maxMs;
  state.counters["allocs_per_frame"] = stats.AllocationsPerFrame();
}

void BM_MatchFrame(benchmark::State& state) {
  const int shoppers = static_cast<int>(state.range(0));
  Match match(shoppers <= 6 ? kDefaultStore : kLargeStore, shoppers - 1);
  for (int i = 0; i < 120; ++i) match.Frame();  // paths planned, crowd spread out
  const bench::FrameStats stats = bench::TimeFrames(
      state, [&] { match.Frame(); },
      [&](long long frame) {
        if ((frame + 1) % 600 != 0) return;
        state.PauseTiming();
        match.Restock();
        state.ResumeTiming();
      });
  ReportFrames(state, stats);
  state.counters["products"] =
      static_cast<double>(match.game().availableItems.size() + match.game().unavailableItems.size());
}
BENCHMARK(BM_MatchFrame)->Arg(6)->Arg(201)->Unit(benchmark::kMicrosecond);

// The shipped store (assets/store.json through the scene builder) with its
// player and five computer shoppers, the match started as the Play button
// starts it and the joystick's ring shown as the match display shows it.
// The wall clock runs with the game, as in a real-time match, so taken
// products come back to the shelves.
class ShippedMatch {
 public:
  explicit ShippedMatch(float seconds)
      : oldSink_(tr::Log::SetSink([](std::string_view) {})), systems_(engine_, Systems()) {
    ResetProcess();
    tr::WallClock::Set(tr::DateTime{2026, 1, 1, 12, 0, 0});
    RegisterScenes(engine_.scene());
    std::string error;
    if (!PrepareStoreScene(std::string(TR_ASSETS_DIR) + "/store.json", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    engine_.scene().LoadSceneImmediate(0);
    Frame();
    GameManager::DoPlay(true);
    players_ = PlayerController::Current().get();
    if (players_->virtualJoystick) players_->virtualJoystick->bgImg->gameObject().SetActive(true);
    tr::CreateUIObject("HUD").AddComponent<UIGamePlay>();
    GlobalData::isInGamePlay = true;
    bot_ = &players_->selfPlayer->gameObject().AddComponent<AutoplayBot>();
    game_ = GameController::Current().get();
    game_->seconds = seconds;
  }
  ~ShippedMatch() {
    engine_.scene().Clear();
    ResetProcess();
    tr::WallClock::UseSystem();
    tr::Log::SetSink(std::move(oldSink_));
  }

  void Frame() {
    tr::WallClock::Advance(kDt);
    engine_.Frame(kDt);
  }
  GameController& game() { return *game_; }
  PlayerController& players() { return *players_; }
  AutoplayBot& bot() { return *bot_; }

 private:
  // Animation included, as the game runs it.
  static tr::EngineSystemsConfig Systems() {
    tr::EngineSystemsConfig s = MatchSystems();
    s.animation = true;
    return s;
  }

  static void ResetProcess() {
    tr::Screen::Reset();
    tr::Random::Seed(1);
    tr::Input::Reset();
    GlobalData::ResetAll();
    ScoreManager::ResetScore();
    AnalyticsService::Uninstall();
    tr::Camera::SetMain(nullptr);
    ForgetPreparedStoreScene();
  }

  tr::Log::Sink oldSink_;
  tr::Engine engine_;
  tr::EngineSystems systems_;
  GameController* game_ = nullptr;
  PlayerController* players_ = nullptr;
  AutoplayBot* bot_ = nullptr;
};

// One frame of a match in the shipped store (animation included, as the
// game runs it).
void BM_ShippedStoreFrame(benchmark::State& state) {
  ShippedMatch match(1.0e9f);
  for (int i = 0; i < 120; ++i) match.Frame();
  ReportFrames(state, bench::TimeFrames(state, [&] { match.Frame(); }));
}
BENCHMARK(BM_ShippedStoreFrame)->Unit(benchmark::kMicrosecond);

// A whole match of the shipped length in the shipped store, first frame to
// game over: its wall time, and what the bot and the computer shoppers
// collected.
void BM_ShippedStoreMatch(benchmark::State& state) {
  double botAmount = 0.0, bestComputer = 0.0, meanComputer = 0.0;
  int botCheckouts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto match = std::make_unique<ShippedMatch>(120.0f);
      state.ResumeTiming();
      while (!GlobalData::isGameOver) match->Frame();
      state.PauseTiming();
      double sum = 0.0;
      int computers = 0;
      for (const auto& p : match->players().players) {
        if (p->self) {
          botAmount = p->purchasedAmount;
          continue;
        }
        bestComputer = std::max(bestComputer, p->purchasedAmount);
        sum += p->purchasedAmount;
        ++computers;
      }
      meanComputer = sum / std::max(computers, 1);
      botCheckouts = match->bot().checkouts();
    }
    state.ResumeTiming();
  }
  state.counters["bot_dollars"] = botAmount;
  state.counters["bot_checkouts"] = botCheckouts;
  state.counters["best_computer_dollars"] = bestComputer;
  state.counters["mean_computer_dollars"] = meanComputer;
}
BENCHMARK(BM_ShippedStoreMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
