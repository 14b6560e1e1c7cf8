// The way to pay: a "CHECKOUT" sign on every counter, and the arrow beside
// the player's shopper that points to the nearest checkout while the
// trolley is full and no checkout has begun.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/TextMesh.h"
#include "game/match/CheckoutPointer.h"
#include "game/match/PlayerView.h"
#include "game/state/GlobalData.h"
#include "tests/game/StoreFixture.h"

namespace {
using namespace tr;

// Starts each test with a store of two checkouts, its shoppers spawned and movement allowed. The
// tests then set the player's fill, position and flags by hand and step a frame, so the arrow is
// checked without any shopping being played.
class CheckoutWayTest : public store_test::StoreTest {
 protected:
  CheckoutWayTest() : StoreTest({.physics = true}) {
    // A second checkout in the other corner.
    LoadStore(store_test::FixtureLayout("small_store.json"), [](nlohmann::json& layout) {
      // Goes after the layout's own counter, so it becomes index 1 for CounterSpot; the case table
      // relies on that order.
      layout["counters"].push_back({{"x", -9}, {"z", -6}, {"spot", {-7.4, -6}}});
    });
    SpawnShoppers();
    GlobalData::isToMove = true;
  }
  GameObject& Arrow() { return *player().GetComponent<CheckoutPointer>()->arrow; }
  // Drops the height, so lengths and directions are compared on the floor plane however high the
  // arrow hangs.
  static glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
};

TEST_F(CheckoutWayTest, EveryCounterCarriesACheckoutSign) {
  int signs = 0;
  for (TextMesh* text : All<TextMesh>())
    if (text->text == "CHECKOUT" && text->gameObject().name() == "Label") ++signs;
  EXPECT_EQ(signs, 2);
}

TEST_F(CheckoutWayTest, AFullTrolleyPointsToTheNearestCheckoutUntilTheCheckoutBegins) {
  world.Frame();
  EXPECT_FALSE(Arrow().activeSelf()) << "an empty trolley needs no way";
  // One unit short, then exactly FULL_TROLLEY below: together they pin the threshold as inclusive.
  player().trollyFill = CheckoutPointer::FULL_TROLLEY - 1;
  world.Frame();
  EXPECT_FALSE(Arrow().activeSelf()) << "not full yet";

  player().trollyFill = CheckoutPointer::FULL_TROLLEY;
  const struct {
    glm::vec3 at;
    std::size_t counter;
  } cases[] = {{{4.0f, 0.0f, 6.0f}, 0}, {{-3.0f, 0.0f, 8.0f}, 1}, {{0.5f, 0.0f, -9.0f}, 0}};
  // The second checkout's spot is (-7.4, -6). From (0.5, -9) it is about 8.4 away, yet counter 0
  // is expected, being nearer still.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    player().transform().SetPosition(c.at);
    world.Frame();
    ASSERT_TRUE(Arrow().activeSelf());
    const glm::vec3 from = player().transform().position();
    const glm::vec3 way = glm::normalize(Flat(CounterSpot(c.counter).position() - from));
    const glm::vec3 offset = Flat(Arrow().transform().position() - from);
    EXPECT_NEAR(glm::length(offset), CheckoutPointer::DISTANCE, 1e-3f);
    // A dot product of 0.999 allows about 2.6 degrees of error.
    EXPECT_GT(glm::dot(glm::normalize(offset), way), 0.999f);
    EXPECT_GT(glm::dot(Flat(Arrow().transform().forward()), way), 0.999f) << "the tip leads";
  }

  // The trolley stays full from here on, so only the flag changed can hide the arrow.
  player().emptyingCart = true;
  world.Frame();
  EXPECT_FALSE(Arrow().activeSelf()) << "the checkout has begun";
  player().emptyingCart = false;
  GlobalData::isToMove = false;
  world.Frame();
  EXPECT_FALSE(Arrow().activeSelf()) << "the match is over";
}

}  // namespace
