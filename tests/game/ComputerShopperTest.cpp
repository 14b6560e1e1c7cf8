// Computer shoppers choosing destinations in small stores made by the
// game's builder (real physics triggers, navigation mesh and crowd), and
// the autoplay bot playing whole short matches through the joystick, in a
// small store and in the shipped one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/TextMesh.h"
#include "game/match/AIPlayerView.h"
#include "game/match/AutoplayBot.h"
#include "game/match/PlayerNameView.h"
#include "game/match/Price.h"
#include "game/state/GlobalData.h"
#include "tests/game/StoreFixture.h"

namespace {

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// What a test stands on the open floor of tests/fixtures/open_floor_store.json:
// products (the store's free-standing mannequins) and checkout spots (each
// counter beside its spot), and where the computer shopper starts. The
// player waits in a far corner.
struct Floor {
  std::vector<glm::vec2> products;
  std::vector<glm::vec2> checkouts;  // none: the file's counter, in a far corner
  glm::vec2 shopper{0.0f, 0.0f};
};

// The open-floor store built for a Floor. Build() makes the navigation mesh
// and starts the match; Spawn() brings the computer shopper in.
class ComputerShopperTest : public store_test::StoreTest {
 protected:
  ComputerShopperTest() : StoreTest({.ui = true, .physics = true, .navigation = true}) {}

  void Build(const Floor& floor, const store_test::LayoutEdit& more = {}) {
    LoadStore(store_test::FixtureLayout("open_floor_store.json"), [&floor, &more](nlohmann::json& layout) {
      layout["mannequins"]["spots"] = nlohmann::json::array();
      for (const glm::vec2& p : floor.products) layout["mannequins"]["spots"].push_back({p.x, p.y});
      if (!floor.checkouts.empty()) layout["counters"] = nlohmann::json::array();
      for (const glm::vec2& c : floor.checkouts)
        layout["counters"].push_back({{"x", c.x + 1.6f}, {"z", c.y}, {"spot", {c.x, c.y}}});
      layout["spawnPoints"][1] = {floor.shopper.x, floor.shopper.y};
      if (more) more(layout);
    });
    ASSERT_TRUE(world.systems().navigation()->hasMesh());
    // The player stays on the first spot, out of the way.
    players().spawnPoints.erase(players().spawnPoints.begin());
    GlobalData::isInGamePlay = true;
    GlobalData::isToMove = true;
  }
  // The layout's one computer shopper, on its spot.
  AIPlayerView& Spawn() {
    players().SpawnAIPlaer();
    return *ComputerShoppers().at(0)->GetComponent<AIPlayerView>();
  }

  // The product standing nearest `at`.
  GameItem& ProductAt(glm::vec2 at) {
    GameItem* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (GameItem* item : All<GameItem>(true)) {
      const float d = FlatDistance(item->transform().position(), {at.x, 0.0f, at.y});
      if (d < bestDistance) {
        bestDistance = d;
        best = item;
      }
    }
    return *best;
  }
  glm::vec3 Checkout() { return CounterSpot().position(); }

  static void Fill(PlayerView& view, int count, double price) {
    for (int i = 0; i < count; ++i) view.pickedItems.push_back({"FOOD", price, {}});
    view.trollyFill = count;
  }
  static double Sum(const PlayerView& view) {
    return std::accumulate(view.pickedItems.begin(), view.pickedItems.end(), 0.0,
                           [](double s, const GamePurchasedItem& i) { return s + i.price; });
  }
  static const glm::vec3& Destination(const AIPlayerView& ai) { return ai.agent->destination(); }
  static bool HeadsFor(const AIPlayerView& ai, const glm::vec3& point) {
    return FlatDistance(Destination(ai), point) < 0.05f;
  }
  static glm::vec3 Aim(const GameItem& item) { return AIPlayerView::AimPoint(item.transform()); }
};

TEST_F(ComputerShopperTest, HeadsForTheNearestProductOnTheFirstFrame) {
  Build({.products = {{6.0f, 0}, {-3.0f, 2.0f}, {0, 9.0f}}, .checkouts = {{0, -10.0f}}});
  GameItem& nearest = ProductAt({-3.0f, 2.0f});
  AIPlayerView& ai = Spawn();
  world.Frame();
  EXPECT_TRUE(HeadsFor(ai, Aim(nearest)));
  EXPECT_EQ(ai.foundItem, &nearest.gameObject());
  EXPECT_FALSE(ai.targetItem);
  EXPECT_FALSE(ai.isToFindItem);
  EXPECT_LT(FlatDistance(Aim(nearest), nearest.transform().position()), 0.05f) << "the middle of what it looks like";
}

TEST_F(ComputerShopperTest, ChoosesNothingBeforeTheMatchRuns) {
  Build({.products = {{4.0f, 0}}});
  AIPlayerView& ai = Spawn();
  GlobalData::isInGamePlay = false;
  world.Frames(90);
  EXPECT_FALSE(ai.agent->hasPath());
  EXPECT_TRUE(ai.isToFindItem);
}

// Equal distances: the product listed first wins; hidden ones never count.
TEST_F(ComputerShopperTest, ClosestItemTiesGoToTheFirstListedAndHiddenOnesAreSkipped) {
  Build({.products = {{-3.0f, 0}, {3.0f, 0}}});
  GameItem* left = &ProductAt({-3.0f, 0});
  GameItem* right = &ProductAt({3.0f, 0});
  AIPlayerView& ai = Spawn();
  struct Case {
    const char* label;
    std::vector<GameItem*> list;
    GameItem* hidden;
    GameItem* expected;
  };
  const Case cases[] = {
      {"left listed first", {left, right}, nullptr, left},
      {"right listed first", {right, left}, nullptr, right},
      {"first one hidden", {left, right}, left, right},
      {"all hidden", {left}, left, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    game().availableItems.assign(c.list.begin(), c.list.end());
    if (c.hidden != nullptr) c.hidden->gameObject().SetActive(false);
    tr::Transform* found = ai.GetClosestItem();
    EXPECT_EQ(found, c.expected != nullptr ? &c.expected->transform() : nullptr);
    if (c.hidden != nullptr) c.hidden->gameObject().SetActive(true);
  }
}

// 99 units: it keeps shopping and takes the product; at 100 the next
// decision sends it to the counter, which empties the whole trolley into
// its purchased amount; one decision later it shops again.
TEST_F(ComputerShopperTest, FullTrolleyGoesToTheCounterEmptiesAndShopsAgain) {
  Build({.products = {{7.0f, 0}, {-9.0f, -6.0f}}, .checkouts = {{0, -8.0f}}});
  GameItem& first = ProductAt({7.0f, 0});
  GameItem& second = ProductAt({-9.0f, -6.0f});
  AIPlayerView& ai = Spawn();
  PlayerView& view = *ai.playerView;
  Fill(view, 99, 1.25);

  ASSERT_TRUE(RunUntil([&] { return view.trollyFill == 100; }, 4.0));
  EXPECT_FALSE(first.IsPickable());
  EXPECT_TRUE(HeadsFor(ai, Aim(first)));
  const double checkedOut = Sum(view);
  EXPECT_EQ(view.pickedItems.size(), 100u);

  ASSERT_TRUE(RunUntil([&] { return HeadsFor(ai, Checkout()); }, 1.05));
  ASSERT_TRUE(RunUntil([&] { return view.trollyFill == 0; }, 4.0));
  EXPECT_TRUE(view.pickedItems.empty());
  EXPECT_DOUBLE_EQ(view.purchasedAmount, checkedOut);
  EXPECT_TRUE(view.emptyingCart);

  EXPECT_TRUE(RunUntil([&] { return HeadsFor(ai, Aim(second)); }, 1.05));
  EXPECT_TRUE(RunUntil([&] { return view.trollyFill == 1 && !view.emptyingCart; }, 6.0));
}

// A product it reaches but cannot touch (inside a shelf block) is given up
// for the next nearest one instead of being re-aimed at for ever.
TEST_F(ComputerShopperTest, GivesUpAProductItCannotReach) {
  // A 4 x 4 block of a shelf with one product on each side.
  Build({.products = {{-8.0f, 0}}}, [](nlohmann::json& layout) {
    layout["shelf"] = {{"width", 4.0}, {"height", 1.6}, {"productSpacing", 4.0}};
    layout["shelves"] = {{{"x", 5.0}, {"z", 0.0}, {"length", 4.0}, {"department", "food"}}};
  });
  const std::vector<GameItem*> shelved = Products();
  ASSERT_EQ(shelved.size(), 2u);
  GameItem& buried = *shelved[0];
  buried.transform().SetPosition({5.0f, buried.transform().position().y, 0.0f});
  shelved[1]->gameObject().SetActive(false);
  GameItem& open = ProductAt({-8.0f, 0});
  AIPlayerView& ai = Spawn();
  world.Frame();
  EXPECT_EQ(ai.foundItem, &buried.gameObject());
  ASSERT_TRUE(RunUntil([&] { return ai.playerView->trollyFill == 1; }, 8.0));
  EXPECT_FALSE(open.IsPickable());
  EXPECT_TRUE(buried.IsPickable());
  world.Frames(120);
  EXPECT_NE(ai.foundItem, &buried.gameObject());
}

// Every product picked: no new product destinations, but what the trolley
// holds goes to the counter rather than round the store for the rest of
// the match.
TEST_F(ComputerShopperTest, WithNoProductLeftItChecksOutWhatItHolds) {
  Build({.checkouts = {{6.0f, 6.0f}}});
  AIPlayerView& ai = Spawn();
  PlayerView& view = *ai.playerView;
  Fill(view, 3, 10.5);
  world.Frame();
  EXPECT_TRUE(HeadsFor(ai, Checkout()));
  EXPECT_FALSE(ai.foundItem);
  ASSERT_TRUE(RunUntil([&] { return view.trollyFill == 0; }, 5.0));
  EXPECT_DOUBLE_EQ(view.purchasedAmount, 31.5);
}

// With the clock about to run out a shopper checks out what it holds
// instead of ending the match with nothing spent; with time left it shops.
TEST_F(ComputerShopperTest, LowClockSendsAPartlyFilledTrolleyToTheCounter) {
  struct Case {
    float seconds;
    int fill;
    bool toCounter;
  };
  const Case cases[] = {{60.0f, 10, false}, {4.0f, 10, true}, {4.0f, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.fill << " units");
    // The product is out of reach for the second watched: a pick would
    // leave nothing to aim at, which sends a shopper to the counter anyway.
    Build({.products = {{10.0f, 0}}, .checkouts = {{0, -8.0f}}});
    GameItem& product = ProductAt({10.0f, 0});
    AIPlayerView& ai = Spawn();
    game().seconds = c.seconds;
    Fill(*ai.playerView, c.fill, 2.0);
    world.Frame();
    EXPECT_TRUE(HeadsFor(ai, Aim(product)));
    EXPECT_EQ(RunUntil([&] { return HeadsFor(ai, Checkout()); }, 1.05), c.toCounter);
  }
}

// Computer shoppers name themselves as they wake, so the ranking made right
// after spawning already shows them, and each gets a tag that follows it.
// The pool of names never runs dry: shoppers past its end still get names,
// all different.
TEST_F(ComputerShopperTest, ComputerShoppersAreNamedAndTaggedAndThePoolNeverRunsDry) {
  Build({});
  const int count = static_cast<int>(PlayerController::aiPlayerName.size()) + 3;
  players().maxAIPlayers = count;
  for (int i = 0; i < count; ++i) {
    tr::GameObject& spot = tr::CreateGameObject("Spot");
    spot.transform().SetPosition({static_cast<float>(i % 10) * 2.0f - 9.0f, 0.0f, static_cast<float>(i / 10) * 2.0f + 3.0f});
    players().spawnPoints.emplace_back(spot.transform());
  }
  players().SpawnAIPlaer();

  ASSERT_EQ(players().players.size(), static_cast<std::size_t>(count));
  std::set<std::string> names;
  for (const auto& p : players().players) {
    EXPECT_FALSE(p->Name.empty());
    names.insert(p->Name);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(count));

  std::vector<PlayerNameView*> tags = All<PlayerNameView>();
  ASSERT_EQ(tags.size(), static_cast<std::size_t>(count));
  for (PlayerNameView* tag : tags) {
    ASSERT_TRUE(tag->target);
    ASSERT_TRUE(tag->playerName);
    EXPECT_EQ(tag->playerName->text, tag->target->GetComponent<PlayerView>()->Name);
    EXPECT_TRUE(tag->playerName->faceCamera);
  }
  PlayerView& first = *players().players.front();
  first.GetComponent<tr::NavMeshAgent>()->Warp({3.0f, 0.0f, -7.0f});
  world.Frame();
  for (PlayerNameView* tag : tags) EXPECT_EQ(tag->transform().position(), tag->target->position());

  // A shopper that goes takes its tag with it.
  tr::Destroy(first.gameObject());
  world.Frames(2);
  EXPECT_EQ(All<PlayerNameView>().size(), static_cast<std::size_t>(count - 1));
}

// The bot plays the player's shopper through the joystick alone, from the
// Play press on, the wall clock running with the game as in a real match.
class AutoplayTest : public store_test::StoreTest {
 protected:
  explicit AutoplayTest(unsigned seed = 1)
      : StoreTest({.ui = true, .physics = true, .navigation = true, .animation = true}, seed) {}

  // Presses Play, hands the player to the bot once the match runs, cuts
  // the clock to `seconds` and plays until the match is over (or a second
  // past the clock). `frame` runs after every frame.
  AutoplayBot& PlayMatch(float seconds, const std::function<void(AutoplayBot&)>& frame = {}) {
    StartMatch();
    auto& bot = player().gameObject().AddComponent<AutoplayBot>();
    game().seconds = seconds;
    RunUntil(
        [&] {
          tr::WallClock::Advance(tr::test::TestWorld::kDt);
          if (frame) frame(bot);
          return GlobalData::isGameOver;
        },
        seconds + 1.0);
    return bot;
  }
};

// A 12 s match in a store of two shelves with products on both faces and
// a checkout at each end: the bot shops round the shelves and is at a
// counter with what it holds before the clock runs out.
TEST_F(AutoplayTest, BotShopsChecksOutAndBeatsTheClock) {
  LoadStore(store_test::FixtureLayout("two_aisles_store.json"));
  const int products = static_cast<int>(All<GameItem>().size());
  bool held = false;
  AutoplayBot& bot = PlayMatch(12.0f, [&held](AutoplayBot& b) { held = held || b.holding(); });
  PlayerView& me = player();
  EXPECT_TRUE(held);
  ASSERT_TRUE(GlobalData::isGameOver);
  EXPECT_GE(bot.checkouts(), 1);
  EXPECT_GT(me.purchasedAmount, 0.0);
  const int picked = static_cast<int>(game().unavailableItems.size());
  EXPECT_GE(picked, products / 3);
  EXPECT_LT(picked, products);
  // The last products were checked out in time.
  EXPECT_LE(me.trollyFill, 2);
  std::printf("[ bot      ] %d of %d products picked, %d checkouts, $%.2f spent\n", picked, products, bot.checkouts(),
              me.purchasedAmount);
}

// A seeded match hangs on the seed alone: more objects in the store (here
// some empty ones made before Play, which take object slots before the
// computer shoppers do) leave every computer shopper's match as it was.
TEST_F(AutoplayTest, OtherObjectsInTheStoreLeaveASeededMatchAsItWas) {
  struct Outcome {
    std::vector<double> spent;
    std::vector<int> fill;
    std::vector<glm::vec3> at;
    bool operator==(const Outcome&) const = default;
  };
  auto play = [this](int extra) {
    store_test::ResetStoreState();
    RegisterScenes(scene());
    tr::Random::Seed(5);
    tr::WallClock::Set(tr::DateTime{2026, 1, 1, 12, 0, 0});
    LoadStore(store_test::FixtureLayout("two_aisles_store.json"), [](nlohmann::json& layout) {
      layout["tuning"]["maxAIPlayers"] = 3;
      layout["spawnPoints"] = {{0, -12}, {-2, -12}, {2, -12}, {0, -10}};
    });
    for (int i = 0; i < extra; ++i) scene().CreateGameObject("Unrelated");
    StartMatch();
    RunUntil(
        [] {
          tr::WallClock::Advance(tr::test::TestWorld::kDt);
          return false;
        },
        8.0);
    Outcome out;
    for (PlayerView* p : ComputerShoppers()) {
      out.spent.push_back(p->purchasedAmount);
      out.fill.push_back(p->trollyFill);
      out.at.push_back(p->transform().position());
    }
    return out;
  };
  const Outcome plain = play(0);
  ASSERT_EQ(plain.spent.size(), 3u);
  EXPECT_GT(*std::max_element(plain.fill.begin(), plain.fill.end()), 0) << "they shopped";
  for (int extra : {1, 3}) {
    SCOPED_TRACE(testing::Message() << extra << " more objects");
    const Outcome more = play(extra);
    EXPECT_EQ(more.spent, plain.spent);
    EXPECT_EQ(more.fill, plain.fill);
    EXPECT_TRUE(more.at == plain.at);
  }
}

// The shipped store: the bot shops, checks out all it holds before the
// clock ends and outshops every computer shopper; the computer shoppers
// too end with money spent.
class ShippedStoreAutoplayTest : public AutoplayTest {
 protected:
  ShippedStoreAutoplayTest() : AutoplayTest(11) {}
};

TEST_F(ShippedStoreAutoplayTest, BotPlaysAWholeMatchInTheShippedStore) {
  LoadStore(store_test::ShippedLayout());
  // Long enough for a full trolley and a checkout, short enough for a
  // sanitized run.
  const float seconds = 25.0f;
  AutoplayBot& bot = PlayMatch(seconds);
  ASSERT_TRUE(GlobalData::isGameOver);
  double best = 0.0, total = 0.0;
  int computers = 0;
  for (PlayerView* p : ComputerShoppers()) {
    ++computers;
    best = std::max(best, p->purchasedAmount);
    total += p->purchasedAmount;
    EXPECT_GT(p->purchasedAmount, 0.0) << p->Name;
  }
  const PlayerView& self = player();
  EXPECT_GE(bot.checkouts(), 1);
  EXPECT_GT(self.purchasedAmount, 60 * Price::MIN);
  EXPECT_GT(self.purchasedAmount, best);
  EXPECT_LE(self.trollyFill, 2);
  std::printf(
      "[ bot      ] shipped store, %.0f s: bot $%.2f in %d checkouts; %d computer shoppers: best $%.2f, mean $%.2f\n",
      seconds, self.purchasedAmount, bot.checkouts(), computers, best, total / std::max(computers, 1));
}

}  // namespace
