#pragma once
// A small store built in code for the match tests: the registry, the game
// and player controllers, the HUD clock, the timed message, the warning
// banner, a pop-up pool and builders for shoppers (kinematic bodies with a
// pick-up trigger child and one layer of trolley slots), products, counters
// and coin spots. The physics system runs, so touches are real trigger
// events: tests move shoppers by their Transform and step frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/state/Controller.h"
#include "game/game_flow/GameManager.h"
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
#include "game/match/ScoreManager.h"
#include "game/scene/StoreWiring.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIMessage.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SocialService.h"
#include "game/utilities/ObjectPool.h"
#include "tests/support/TestWorld.h"

namespace match_test {

inline const char* kPricePopUp = "PricePopUp";
inline const char* kCheckoutPopUp = "CheckoutPopUp";

// A pop-up template: a world text and its PopUpPointView. Defined apart
// (MatchFixture.cpp): the world text's header cannot share a translation
// unit with the canvas text's.
tr::Template PopUpTemplate(const char* name);

inline tr::Template CoinTemplate() {
  return {"Coin", [](tr::GameObject& root) {
            root.SetLayer(Layers::COINS);
            root.AddComponent<tr::CircleCollider>(0.3f).SetIsTrigger(true);
            root.AddComponent<CoinView>();
          }};
}

// Resets the process-wide state the match touches, so tests do not see
// each other's flags, scores or events.
inline void ResetProcessState() {
  GlobalData::ResetAll();
  ScoreManager::score = 0.0;
  AnalyticsService::Uninstall();
}

class MatchTest : public ::testing::Test {
 protected:
  static constexpr float kDt = static_cast<float>(tr::test::TestWorld::kDt);

  MatchTest() { ResetProcessState(); }
  ~MatchTest() override { ResetProcessState(); }

  // Opens the scene build; everything made until Finish wakes together, as
  // in a scene load.
  void BeginStore() {
    scene().BeginBuild();
    auto& registry = scene().CreateGameObject("Registry").AddComponent<Controller>();
    game = &scene().CreateGameObject("Game").AddComponent<GameController>();
    players = &scene().CreateGameObject("Players").AddComponent<PlayerController>();
    registry.gameController = game;
    registry.playerController = players;
    game->coinPrefab = CoinTemplate();

    auto& hud = scene().CreateGameObject("GamePlayPage");
    auto& clockObj = scene().CreateGameObject("Clock", &hud.transform());
    hudPage = &hud.AddComponent<UIGamePlay>();
    hudPage->time = clockObj.AddComponent<tr::Text>();
    hudPage->IoLeaderboard = hud.AddComponent<IOLeaderboardService>();
    ConnectLifecycle(*game);

    auto& banner = scene().CreateGameObject("TimeRemaining");
    auto& number = scene().CreateGameObject("Number", &banner.transform());
    game->remainingText = number.AddComponent<tr::Text>();
    game->timeRemaining = banner;
    banner.SetActive(false);

    auto& messages = scene().CreateGameObject("Messages").AddComponent<UIMessage>();
    auto& warning = scene().CreateGameObject("FullTrolley", &messages.transform());
    warning.SetActive(false);
    messages.emptyCartWarning = warning;
    ConnectMatchDisplay(*hudPage, messages, game, players);

    auto& pool = scene().CreateGameObject("PopUps").AddComponent<ObjectPool>(
        std::vector<tr::Template>{PopUpTemplate(kPricePopUp), PopUpTemplate(kCheckoutPopUp)}, 2);
    players->coinPopUpPool = pool;
    players->trolleyItemMeshes = {tr::Mesh::Box(), tr::Mesh::Sphere(), tr::Mesh::Cylinder()};
    players->maxAIPlayers = 0;
  }
  // Closes the build (Awake and OnEnable run) and runs the first frame
  // (Start, the coins).
  void FinishStore() {
    scene().EndBuild();
    world.Frame();
  }
  // The clock runs from the next frame on.
  static void StartClock() { GlobalData::isInGamePlay = true; }

  // A shopper: kinematic body, PlayerView, a pick-up trigger child and one
  // trolley layer of `slots` slots.
  PlayerView& Shopper(const std::string& name, glm::vec3 pos, bool self, int slots = 30) {
    tr::GameObject& body = scene().CreateGameObject(name);
    body.transform().SetPosition(pos);
    body.AddComponent<tr::Rigidbody>(tr::RigidbodyKind::Kinematic);
    auto& view = body.AddComponent<PlayerView>();
    view.self = self;
    tr::GameObject& picker = scene().CreateGameObject("Picker", &body.transform());
    picker.AddComponent<tr::CircleCollider>(0.4f).SetIsTrigger(true);
    picker.AddComponent<PlayerPickerView>().playerView = view;
    tr::GameObject& layerObj = scene().CreateGameObject("Layer", &body.transform());
    auto& layer = layerObj.AddComponent<ItemLayerView>();
    for (int i = 0; i < slots; ++i) {
      tr::GameObject& slot = scene().CreateGameObject("Slot", &layerObj.transform());
      layer.items.emplace_back(slot);
      layer.filters.emplace_back(slot.AddComponent<tr::MeshRenderer>());
    }
    view.trollyItemLayers.emplace_back(layer);
    if (self) players->selfPlayer = view;
    return view;
  }

  GameItem& Product(const std::string& name, glm::vec3 pos, GameItemType type = GameItemType::Standard) {
    tr::GameObject& obj = scene().CreateGameObject(name);
    obj.transform().SetPosition(pos);
    obj.AddComponent<tr::BoxCollider>(glm::vec3(0.5f)).SetIsTrigger(true);
    auto& item = obj.AddComponent<GameItem>();
    item.type = type;
    if (type == GameItemType::Mannequin) {
      auto& look = obj.AddComponent<tr::MeshRenderer>(tr::Mesh::Capsule());
      auto& view = obj.AddComponent<MannequinView>();
      view.meshFilter = look;
      view.mesh = tr::Mesh::Cone();
    }
    return item;
  }

  tr::GameObject& Counter(glm::vec3 pos) {
    tr::GameObject& obj = scene().CreateGameObject("Counter");
    obj.SetLayer(Layers::COUNTERS);
    obj.transform().SetPosition(pos);
    obj.AddComponent<tr::BoxCollider>(glm::vec3(2.0f)).SetIsTrigger(true);
    obj.AddComponent<CounterView>();
    return obj;
  }

  tr::Transform& CoinSpot(glm::vec3 pos) {
    tr::GameObject& obj = scene().CreateGameObject("CoinSpot");
    obj.transform().SetPosition(pos);
    game->coinSpawnPoints.emplace_back(obj.transform());
    return obj.transform();
  }

  // Moves a shopper and runs one frame: the physics step reports what its
  // trigger now touches.
  void MoveTo(PlayerView& shopper, glm::vec3 pos) {
    shopper.transform().SetPosition(pos);
    world.Frame();
  }

  // The live coins, in creation order.
  std::vector<CoinView*> Coins() {
    std::vector<CoinView*> all;
    scene().FindObjectsOfType(all);
    std::erase_if(all, [](CoinView* c) { return c->gameObject().destroyPending(); });
    return all;
  }

  // Texts of the active pop-ups made from template `name`, in pool order.
  std::vector<std::string> PopUpTexts(const char* name) {
    std::vector<std::string> texts;
    for (const auto& copy : players->coinPopUpPool->list())
      if (copy && copy->activeSelf() && copy->name() == name)
        texts.emplace_back(copy->GetComponent<PopUpPointView>()->GetText());
    return texts;
  }

  static double Sum(const std::vector<double>& prices, std::size_t from, std::size_t to) {
    // Newest first, as the checkout adds them.
    double sum = 0.0;
    for (std::size_t i = to; i-- > from;) sum += prices[i];
    return sum;
  }
  static std::vector<double> Prices(const PlayerView& shopper) {
    std::vector<double> prices;
    for (const auto& item : shopper.pickedItems) prices.push_back(item.price);
    return prices;
  }

  tr::Scene& scene() { return world.scene(); }

  tr::test::TestWorld world;
  tr::PhysicsSystem physics{world.engine()};
  GameController* game = nullptr;
  PlayerController* players = nullptr;
  UIGamePlay* hudPage = nullptr;
};

}  // namespace match_test
