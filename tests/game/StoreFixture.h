#pragma once
// Tests on a store made by the game's own builder: the layout file is
// prepared (PrepareStoreScene), the scenes registered (RegisterScenes) and
// scene 0 loaded, exactly as the app starts. Tests then find what the
// builder made (the controllers, the player, products, counters, coin
// spots), move shoppers and products by their Transform and step frames.
// The build's own check must find no reference missing.
//
// Layouts come from tests/fixtures (small stores that show one behaviour)
// or assets (the shipped store); an edit may change the file's JSON first,
// the changed copy being written to the test's data folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/match/CoinView.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/scene/StoreScene.h"
#include "tests/support/TestWorld.h"

namespace tr {
class UISystem;
}

namespace store_test {

// A layout file in tests/fixtures.
[[nodiscard]] std::string FixtureLayout(const std::string& name);
// The shipped layout, assets/store.json.
[[nodiscard]] std::string ShippedLayout();

// Changes a layout's JSON before the store is built from it.
using LayoutEdit = std::function<void(nlohmann::json&)>;

// The process-wide state a loaded store leaves behind: the phase flags,
// the score, analytics, the main camera, the render settings, the prepared
// layout and the screen size.
void ResetStoreState();

class StoreTest : public ::testing::Test {
 protected:
  static constexpr float kDt = static_cast<float>(tr::test::TestWorld::kDt);

  // The world runs the systems `systems` lists (the input system at least).
  explicit StoreTest(tr::EngineSystemsConfig systems, unsigned seed = 1);
  ~StoreTest() override;

  // Builds the store from `layoutFile` (after `edit`, when given) and runs
  // its first frame (Start: the coins are placed). Throws, after a test
  // failure naming the reason, when the layout is refused.
  void LoadStore(const std::string& layoutFile, const LayoutEdit& edit = {});
  // Loads scene 0 again from the prepared layout and runs a frame.
  void Reload();

  tr::Scene& scene() { return world.scene(); }
  GameController& game() { return *GameController::Current(); }
  PlayerController& players() { return *PlayerController::Current(); }
  // The player's own shopper.
  PlayerView& player() { return *players().selfPlayer; }
  const StoreLayout& layout() { return *PreparedStoreLayout(); }

  // Every live component of type T, in scene order.
  template <class T>
  std::vector<T*> All(bool includeInactive = false) {
    std::vector<T*> out;
    scene().FindObjectsOfType(out, includeInactive);
    std::erase_if(out, [](T* c) { return c->gameObject().destroyPending(); });
    return out;
  }
  // The products of one kind, shown or not, in the order the builder made them.
  std::vector<GameItem*> Products(GameItemType type = GameItemType::Standard);
  // The live coins, in creation order.
  std::vector<CoinView*> Coins() { return All<CoinView>(); }
  // The standing spot of checkout `i`.
  tr::Transform& CounterSpot(std::size_t i = 0) { return *game().counterSpots.at(i); }

  // The match start's shoppers: the player on a spawn spot and the
  // layout's computer shoppers (GameManager::SpawnShoppers).
  void SpawnShoppers();
  // The computer shoppers, in spawn order.
  std::vector<PlayerView*> ComputerShoppers();
  // Brings up the match display as the page manager does at a match start
  // (without the menu's exit), so the clock runs and the board ranks.
  void ShowMatchDisplay();
  // Presses Play as the menu does and runs frames until the match runs
  // (after the menu's exit animation: needs the animation system).
  void StartMatch();

  // The page on screen ("" when there is none).
  [[nodiscard]] static std::string Page();
  // The world's UI system (for worlds made with one).
  tr::UISystem& ui();
  // A player's click on the centre of the active button named `name` (two
  // frames); false when there is none.
  bool Click(const std::string& name);
  // A key pressed and released (two frames).
  void Key(const std::string& name);
  // How often `event` went to the analytics service in this run.
  [[nodiscard]] static long Sent(const std::string& event);

  // Runs frames until `done` holds; false after `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double seconds);

  tr::test::TestWorld world;
};

}  // namespace store_test
