#pragma once
// The match tests' store: tests/fixtures/small_store.json built by the
// game's builder (one shelf of products, a mannequin, one checkout, two
// coin spots, one computer shopper), with the physics system running, so
// touches are real trigger events. Tests put products within reach of the
// shoppers' pick-up triggers, move shoppers by their Transform and step
// frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/match/PlayerPickerView.h"
#include "game/match/PopUpPointView.h"
#include "game/state/GlobalData.h"
#include "game/utilities/ObjectPool.h"
#include "tests/game/StoreFixture.h"

namespace match_test {

inline const char* kPricePopUp = "PricePopUp";
inline const char* kCheckoutPopUp = "CheckoutPopUp";

// Open floor of the small store, clear of the shelf, the mannequin, the
// checkout and the coins: where the shoppers wait, and where products are
// put for them.
constexpr glm::vec3 kAway{4.0f, 0.0f, -7.0f};
constexpr glm::vec3 kAwayAi{-3.0f, 0.0f, -7.0f};
constexpr glm::vec3 kStand{3.0f, 0.0f, 2.0f};
constexpr glm::vec3 kStandAi{-3.0f, 0.0f, 2.0f};

struct Shoppers {
  PlayerView& me;
  PlayerView& ai;
};

class MatchTest : public store_test::StoreTest {
 protected:
  MatchTest() : StoreTest({.physics = true}) {}

  // The small store, `edit` applied to its layout first.
  void LoadSmallStore(const store_test::LayoutEdit& edit = {}) {
    LoadStore(store_test::FixtureLayout("small_store.json"), edit);
  }
  // The small store after the match start's spawn: the player waits at
  // kAway, the computer shopper at kAwayAi.
  Shoppers Open(const store_test::LayoutEdit& edit = {}) {
    LoadSmallStore(edit);
    SpawnShoppers();
    PlayerView& ai = *ComputerShoppers().at(0);
    player().transform().SetPosition(kAway);
    ai.transform().SetPosition(kAwayAi);
    world.Frame();
    return {player(), ai};
  }
  // The clock runs from the next frame on: the match display is up.
  void StartClock() {
    ShowMatchDisplay();
    GlobalData::isInGamePlay = true;
  }

  // Where the pick-up trigger of a shopper standing at `stand` (facing
  // ahead, as spawned) reaches.
  glm::vec3 Reach(glm::vec3 stand) {
    const auto& picker = *player().gameObject().GetComponentInChildren<PlayerPickerView>();
    return stand + picker.transform().localPosition() + picker.GetComponent<tr::CircleCollider>()->center();
  }
  // Puts `item` (on its shelf height) where a shopper standing at `stand`
  // touches it.
  void Place(GameItem& item, glm::vec3 stand) {
    const glm::vec3 at = Reach(stand);
    item.transform().SetPosition({at.x, item.transform().position().y, at.z});
  }
  // Puts products [from, to) one by one within reach of `shopper` where it
  // stands, a frame each, so it takes them in that order.
  void Shop(PlayerView& shopper, std::size_t from, std::size_t to) {
    const std::vector<GameItem*> products = Products();
    ASSERT_LE(to, products.size());
    const std::size_t before = shopper.pickedItems.size();
    for (std::size_t i = from; i < to; ++i) {
      Place(*products[i], shopper.transform().position());
      world.Frame();
    }
    ASSERT_EQ(shopper.pickedItems.size(), before + (to - from));
  }

  // Moves a shopper and runs one frame: the physics step reports what its
  // trigger now touches.
  void MoveTo(PlayerView& shopper, glm::vec3 pos) {
    shopper.transform().SetPosition(pos);
    world.Frame();
  }
  // Where a shopper stands to touch coin spot `i`.
  glm::vec3 OnCoinSpot(std::size_t i) { return game().coinSpawnPoints.at(i)->position(); }

  // Texts of the active pop-ups made from template `name`, in pool order.
  std::vector<std::string> PopUpTexts(const char* name) {
    std::vector<std::string> texts;
    for (const auto& copy : players().coinPopUpPool->list())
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
};

}  // namespace match_test
