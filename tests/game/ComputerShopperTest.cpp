// Computer shoppers choosing destinations in a small built store (real
// physics triggers, navigation mesh and crowd), and the autoplay bot
// playing whole short matches through the joystick, in a built store and
// in the shipped one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <set>
#include <string>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/scene/MatchTemplates.h"
#include "game/state/Controller.h"
#include "game/game_flow/GameManager.h"
#include "game/state/GlobalData.h"
#include "game/state/Layers.h"
#include "game/match/AIPlayerView.h"
#include "game/match/AutoplayBot.h"
#include "game/match/CounterView.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/GenerateRandomUserName.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerNameView.h"
#include "game/match/PlayerPickerView.h"
#include "game/match/PlayerView.h"
#include "game/match/Price.h"
#include "game/match/ScoreManager.h"
#include "game/match/VirtualJoystick.h"
#include "game/scene/StoreScene.h"
#include "game/scene/StoreWiring.h"
#include "game/utilities/EventLink.h"
#include "game/screens/UIGamePlay.h"
#include "game/services/AnalyticsService.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr float kAgentSpeed = 5.0f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A store built in code: a floor, the match's controllers, and helpers for
// products, counters, shelves and shoppers. Build() holds hooks back until
// everything exists (the game controller collects the products when it
// wakes), then makes the navigation mesh and starts the match.
class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture() {
    tr::Screen::Reset();
    GlobalData::ResetAll();
    world.engine().AddSystem(ui);
    world.engine().AddSystem(physics);
    world.engine().AddSystem(nav);
  }
  ~StoreFixture() override {
    world.engine().RemoveSystem(nav);
    world.engine().RemoveSystem(physics);
    world.engine().RemoveSystem(ui);
    GlobalData::ResetAll();
  }

  void Build(const std::function<void()>& contents, glm::vec2 floor = {30.0f, 30.0f}) {
    tr::Scene& scene = world.scene();
    scene.BeginBuild();
    tr::GameObject& controllers = tr::CreateGameObject("Controller");
    auto& registry = controllers.AddComponent<Controller>();
    game = &controllers.AddComponent<GameController>();
    players = &controllers.AddComponent<PlayerController>();
    registry.gameController = game;
    registry.playerController = players;
    tr::CreateGameObject("Floor").AddComponent<tr::NavMeshSurface>(glm::vec2(0.0f), floor);
    contents();
    scene.EndBuild();
    ASSERT_TRUE(nav.Rebuild());
    GlobalData::isInGamePlay = true;
    GlobalData::isToMove = true;
  }

  static GameItem& Product(const char* name, glm::vec3 at) {
    tr::GameObject& g = tr::CreateGameObject(name);
    g.transform().SetPosition({at.x, 0.4f, at.z});
    g.transform().SetLocalScale(glm::vec3(0.4f));
    g.AddComponent<tr::BoxCollider>().SetIsTrigger(true);
    g.AddComponent<tr::MeshRenderer>(tr::Mesh::Box());
    return g.AddComponent<GameItem>();
  }

  // A counter whose standing spot is its own position.
  void Counter(glm::vec3 at) {
    tr::GameObject& g = tr::CreateGameObject("Counter");
    g.SetLayer(Layers::COUNTERS);
    g.transform().SetPosition(at);
    g.AddComponent<tr::BoxCollider>(glm::vec3(1.6f, 1.0f, 1.6f)).SetIsTrigger(true);
    g.AddComponent<CounterView>();
    game->counterSpots.emplace_back(g.transform());
  }

  // A shelf: solid for physics, carved out of the walkable floor.
  static void Shelf(glm::vec3 at, glm::vec3 size) {
    tr::GameObject& g = tr::CreateGameObject("Shelf");
    g.transform().SetPosition({at.x, size.y * 0.5f, at.z});
    g.AddComponent<tr::BoxCollider>(size);
    g.AddComponent<tr::NavMeshObstacle>(glm::vec3(0.0f), size);
  }

  static void PickUpTrigger(tr::GameObject& shopper, PlayerView& view) {
    tr::GameObject& picker = tr::CreateGameObject("Picker", &shopper.transform());
    picker.AddComponent<tr::CircleCollider>(0.6f).SetIsTrigger(true);
    picker.AddComponent<PlayerPickerView>().playerView = &view;
  }

  AIPlayerView& ComputerShopper(glm::vec3 at) {
    tr::GameObject& g = tr::CreateGameObject("AI");
    g.transform().SetPosition(at);
    auto& agent = g.AddComponent<tr::NavMeshAgent>();
    agent.speed = kAgentSpeed;
    agent.acceleration = 24.0f;
    agent.stoppingDistance = 0.2f;
    g.AddComponent<tr::Rigidbody>(tr::RigidbodyKind::Kinematic);
    auto& view = g.AddComponent<PlayerView>();
    view.speed = kAgentSpeed;
    PickUpTrigger(g, view);
    auto& ai = g.AddComponent<AIPlayerView>();
    players->players.emplace_back(view);
    return ai;
  }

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

  // Runs frames until `done` holds; false after `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds / tr::test::TestWorld::kDt + 0.5);
    for (int i = 0; i < frames; ++i) {
      world.Frame();
      if (done()) return true;
    }
    return false;
  }

  tr::test::TestWorld world;
  tr::UISystem ui;
  tr::PhysicsSystem physics;
  tr::NavigationSystem nav;
  GameController* game = nullptr;
  PlayerController* players = nullptr;
};

using ComputerShopperTest = StoreFixture;

TEST_F(ComputerShopperTest, HeadsForTheNearestProductOnTheFirstFrame) {
  GameItem* nearest = nullptr;
  AIPlayerView* ai = nullptr;
  Build([&] {
    Product("Far", {6.0f, 0, 0});
    nearest = &Product("Near", {-3.0f, 0, 2.0f});
    Product("Farther", {0, 0, 9.0f});
    Counter({0, 0, -10.0f});
    ai = &ComputerShopper({0, 0, 0});
  });
  world.Frame();
  EXPECT_TRUE(HeadsFor(*ai, Aim(*nearest)));
  EXPECT_EQ(ai->foundItem, &nearest->gameObject());
  EXPECT_FALSE(ai->targetItem);
  EXPECT_FALSE(ai->isToFindItem);
  EXPECT_EQ(Aim(*nearest), nearest->transform().position());  // a unit box centred on the object
}

TEST_F(ComputerShopperTest, ChoosesNothingBeforeTheMatchRuns) {
  AIPlayerView* ai = nullptr;
  Build([&] {
    Product("P", {4.0f, 0, 0});
    ai = &ComputerShopper({0, 0, 0});
  });
  GlobalData::isInGamePlay = false;
  world.Frames(90);
  EXPECT_FALSE(ai->agent->hasPath());
  EXPECT_TRUE(ai->isToFindItem);
}

// Equal distances: the product listed first wins; hidden ones never count.
TEST_F(ComputerShopperTest, ClosestItemTiesGoToTheFirstListedAndHiddenOnesAreSkipped) {
  GameItem *left = nullptr, *right = nullptr;
  AIPlayerView* ai = nullptr;
  Build([&] {
    left = &Product("Left", {-3.0f, 0, 0});
    right = &Product("Right", {3.0f, 0, 0});
    ai = &ComputerShopper({0, 0, 0});
  });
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
    game->availableItems.assign(c.list.begin(), c.list.end());
    if (c.hidden != nullptr) c.hidden->gameObject().SetActive(false);
    tr::Transform* found = ai->GetClosestItem();
    EXPECT_EQ(found, c.expected != nullptr ? &c.expected->transform() : nullptr);
    if (c.hidden != nullptr) c.hidden->gameObject().SetActive(true);
  }
}

// 99 units: it keeps shopping and takes the product; at 100 the next
// decision sends it to the counter, which empties the whole trolley into
// its purchased amount; one decision later it shops again.
TEST_F(ComputerShopperTest, FullTrolleyGoesToTheCounterEmptiesAndShopsAgain) {
  GameItem *first = nullptr, *second = nullptr;
  AIPlayerView* ai = nullptr;
  const glm::vec3 counter(0, 0, -8.0f);
  Build([&] {
    first = &Product("First", {7.0f, 0, 0});
    second = &Product("Second", {-9.0f, 0, -6.0f});
    Counter(counter);
    ai = &ComputerShopper({0, 0, 0});
  });
  PlayerView& view = *ai->playerView;
  Fill(view, 99, 1.25);

  ASSERT_TRUE(RunUntil([&] { return view.trollyFill == 100; }, 4.0));
  EXPECT_FALSE(first->IsPickable());
  EXPECT_TRUE(HeadsFor(*ai, Aim(*first)));
  const double checkedOut = Sum(view);
  EXPECT_EQ(view.pickedItems.size(), 100u);

  ASSERT_TRUE(RunUntil([&] { return HeadsFor(*ai, counter); }, 1.05));
  ASSERT_TRUE(RunUntil([&] { return view.trollyFill == 0; }, 4.0));
  EXPECT_TRUE(view.pickedItems.empty());
  EXPECT_DOUBLE_EQ(view.purchasedAmount, checkedOut);
  EXPECT_TRUE(view.emptyingCart);

  EXPECT_TRUE(RunUntil([&] { return HeadsFor(*ai, Aim(*second)); }, 1.05));
  EXPECT_TRUE(RunUntil([&] { return view.trollyFill == 1 && !view.emptyingCart; }, 6.0));
}

// A product it reaches but cannot touch (inside a shelf block) is given up
// for the next nearest one instead of being re-aimed at for ever.
TEST_F(ComputerShopperTest, GivesUpAProductItCannotReach) {
  GameItem *buried = nullptr, *open = nullptr;
  AIPlayerView* ai = nullptr;
  Build([&] {
    Shelf({5.0f, 0, 0}, {4.0f, 1.6f, 4.0f});
    buried = &Product("Buried", {5.0f, 0, 0});
    open = &Product("Open", {-8.0f, 0, 0});
    ai = &ComputerShopper({0, 0, 0});
  });
  world.Frame();
  EXPECT_EQ(ai->foundItem, &buried->gameObject());
  ASSERT_TRUE(RunUntil([&] { return ai->playerView->trollyFill == 1; }, 8.0));
  EXPECT_FALSE(open->IsPickable());
  EXPECT_TRUE(buried->IsPickable());
  world.Frames(120);
  EXPECT_NE(ai->foundItem, &buried->gameObject());
}

// Every product picked: no new product destinations, but what the trolley
// holds goes to the counter rather than round the store for the rest of
// the match.
TEST_F(ComputerShopperTest, WithNoProductLeftItChecksOutWhatItHolds) {
  AIPlayerView* ai = nullptr;
  const glm::vec3 counter(6.0f, 0, 6.0f);
  Build([&] {
    Counter(counter);
    ai = &ComputerShopper({0, 0, 0});
  });
  PlayerView& view = *ai->playerView;
  Fill(view, 3, 10.5);
  world.Frame();
  EXPECT_TRUE(HeadsFor(*ai, counter));
  EXPECT_FALSE(ai->foundItem);
  ASSERT_TRUE(RunUntil([&] { return view.trollyFill == 0; }, 5.0));
  EXPECT_DOUBLE_EQ(view.purchasedAmount, 31.5);
}

// With the clock about to run out a shopper checks out what it holds
// instead of ending the match with nothing spent; with time left it shops.
TEST_F(ComputerShopperTest, LowClockSendsAPartlyFilledTrolleyToTheCounter) {
  const glm::vec3 counter(0, 0, -8.0f);
  struct Case {
    float seconds;
    int fill;
    bool toCounter;
  };
  const Case cases[] = {{60.0f, 10, false}, {4.0f, 10, true}, {4.0f, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.fill << " units");
    GameItem* product = nullptr;
    AIPlayerView* ai = nullptr;
    Build([&] {
      product = &Product("P", {6.0f, 0, 0});
      Counter(counter);
      ai = &ComputerShopper({0, 0, 0});
    });
    game->seconds = c.seconds;
    Fill(*ai->playerView, c.fill, 2.0);
    world.Frame();
    EXPECT_TRUE(HeadsFor(*ai, Aim(*product)));
    EXPECT_EQ(RunUntil([&] { return HeadsFor(*ai, counter); }, 1.05), c.toCounter);
    tr::Destroy(game->gameObject());
    tr::Destroy(product->gameObject());
    tr::Destroy(ai->gameObject());
    world.Frame();
  }
}

// Computer shoppers name themselves as they wake, so the ranking made right
// after spawning already shows them, and each gets a tag that follows it.
// The pool of names never runs dry: shoppers past its end still get names,
// all different.
TEST_F(ComputerShopperTest, ComputerShoppersAreNamedAndTaggedAndThePoolNeverRunsDry) {
  Build([&] {});
  players->playerNamePrefab = MakeNameTagTemplate();
  players->aiPlayerPrefab = tr::Template{"AIPlayer", [](tr::GameObject& root) {
                                           root.AddComponent<PlayerView>();
                                           root.AddComponent<GenerateRandomUserName>();
                                         }};
  const int count = static_cast<int>(PlayerController::aiPlayerName.size()) + 3;
  players->maxAIPlayers = count;
  for (int i = 0; i < count; ++i) {
    tr::GameObject& spot = tr::CreateGameObject("Spot");
    spot.transform().SetPosition({static_cast<float>(i % 10) * 2.0f, 0.0f, static_cast<float>(i / 10) * 2.0f});
    players->spawnPoints.emplace_back(spot.transform());
  }
  players->SpawnAIPlaer();

  ASSERT_EQ(players->players.size(), static_cast<std::size_t>(count));
  std::set<std::string> names;
  for (const auto& p : players->players) {
    EXPECT_FALSE(p->Name.empty());
    names.insert(p->Name);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(count));

  std::vector<PlayerNameView*> tags;
  world.scene().FindObjectsOfType(tags);
  ASSERT_EQ(tags.size(), static_cast<std::size_t>(count));
  for (PlayerNameView* tag : tags) {
    ASSERT_TRUE(tag->target);
    ASSERT_TRUE(tag->playerName);
    EXPECT_EQ(tag->playerName->text, tag->target->GetComponent<PlayerView>()->Name);
    EXPECT_TRUE(tag->playerName->faceCamera);
  }
  PlayerView& first = *players->players.front();
  first.transform().SetPosition({3.0f, 0.0f, -7.0f});
  world.Frame();
  for (PlayerNameView* tag : tags) EXPECT_EQ(tag->transform().position(), tag->target->position());

  // A shopper that goes takes its tag with it.
  tr::Destroy(first.gameObject());
  world.Frames(2);
  tags.clear();
  world.scene().FindObjectsOfType(tags);
  EXPECT_EQ(tags.size(), static_cast<std::size_t>(count - 1));
}

// The bot plays a 12 s match through the joystick alone: it shops round the
// shelves, and is at a counter with what it holds before the clock runs out.
class AutoplayTest : public StoreFixture {
 protected:
  PlayerView& Player(glm::vec3 at, VirtualJoystick& stick) {
    tr::GameObject& g = tr::CreateGameObject("Player");
    g.transform().SetPosition(at);
    g.AddComponent<tr::CircleCollider>(0.5f);
    g.AddComponent<tr::Rigidbody>().SetFixedRotation(true);
    auto& view = g.AddComponent<PlayerView>();
    view.self = true;
    view.speed = 6.5f;
    view.Name = "Player";
    PickUpTrigger(g, view);
    g.AddComponent<PlayerMovement>().joystick = stick;
    players->selfPlayer = &view;
    players->players.emplace_back(view);
    return view;
  }
  VirtualJoystick& Hud() {
    tr::GameObject& canvas = tr::CreateUIObject("Canvas");
    canvas.AddComponent<tr::Canvas>();
    canvas.AddComponent<tr::CanvasScaler>();
    // The match clock counts while a display shows it; time up ends the match.
    Listen(canvas, *game, &GameController::onClockText, [](std::string_view) {});
    ConnectLifecycle(*game);
    tr::GameObject& stick = tr::Instantiate(MakeJoystickTemplate(), &canvas.transform());
    stick.SetActive(true);
    return *stick.GetComponent<VirtualJoystick>();
  }
  static void Camera() {
    tr::GameObject& cam = tr::CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.0f, 11.0f, -8.5f});
    cam.transform().SetEulerAngles({52.0f, 0.0f, 0.0f});
    cam.AddComponent<tr::Camera>();
  }
};

TEST_F(AutoplayTest, BotShopsChecksOutAndBeatsTheClock) {
  PlayerView* player = nullptr;
  AutoplayBot* bot = nullptr;
  int products = 0;
  Build(
      [&] {
        VirtualJoystick& stick = Hud();
        Camera();
        // Two shelves with products on both faces, counters at one end.
        for (float x : {-4.0f, 4.0f}) {
          Shelf({x, 0, 0}, {1.2f, 1.6f, 20.0f});
          for (int i = 0; i < 16; ++i)
            for (float side : {-1.0f, 1.0f}) {
              Product("P", {x + side * 0.75f, 0, -9.0f + 1.2f * static_cast<float>(i)});
              ++products;
            }
        }
        Counter({-6.0f, 0, -13.0f});
        Counter({6.0f, 0, -13.0f});
        player = &Player({0, 0, -12.0f}, stick);
        bot = &tr::CreateGameObject("Bot").AddComponent<AutoplayBot>();
      },
      {24.0f, 30.0f});
  game->seconds = 12.0f;

  bool held = false;
  RunUntil(
      [&] {
        held = held || bot->holding();
        return GlobalData::isGameOver;
      },
      13.0);
  EXPECT_TRUE(held);
  ASSERT_TRUE(GlobalData::isGameOver);
  EXPECT_GE(bot->checkouts(), 1);
  EXPECT_GT(player->purchasedAmount, 0.0);
  const int picked = static_cast<int>(game->unavailableItems.size());
  EXPECT_GE(picked, products / 3);
  EXPECT_LT(picked, products);
  // The last products were checked out in time.
  EXPECT_LE(player->trollyFill, 2);
  std::printf("[ bot      ] %d of %d products picked, %d checkouts, $%.2f spent\n", picked, products, bot->checkouts(),
              player->purchasedAmount);
}

// The shipped store in a 40 s match, the wall clock running with the game
// as in a real match: the bot, through the joystick alone, shops, checks
// out all it holds before the clock ends and outshops every computer
// shopper; the computer shoppers too end with money spent.
// Process-wide state a loaded store leaves behind.
void ResetStoreState() {
  GlobalData::ResetAll();
  ScoreManager::ResetScore();
  AnalyticsService::Uninstall();
  tr::Camera::SetMain(nullptr);
  tr::RenderSettings::Reset();
  ForgetPreparedStoreScene();
  tr::Screen::Reset();
}

TEST(ShippedStoreAutoplayTest, BotPlaysAWholeMatchInTheShippedStore) {
  ResetStoreState();
  {
    tr::test::TestWorld world{11};
    tr::UISystem ui;
    tr::PhysicsSystem physics;
    tr::NavigationSystem nav;
    tr::AnimationSystem animation;
    world.engine().AddSystem(ui);
    world.engine().AddSystem(physics);
    world.engine().AddSystem(nav);
    world.engine().AddSystem(animation);
    RegisterScenes(world.scene());
    std::string error;
    ASSERT_TRUE(PrepareStoreScene(std::string(TR_SOURCE_DIR) + "/assets/store.json", error)) << error;
    world.scene().LoadSceneImmediate(0);
    world.Frame();

    GameManager::DoPlay(true);
    PlayerController& players = *PlayerController::Current();
    // The menu leaves and the match display comes up.
    for (int i = 0; i < 300 && !GlobalData::isInGamePlay; ++i) world.Frame();
    ASSERT_TRUE(GlobalData::isInGamePlay);
    auto& bot = players.selfPlayer->gameObject().AddComponent<AutoplayBot>();

    // Long enough for a full trolley and a checkout, short enough for a
    // sanitized run.
    const float seconds = 25.0f;
    GameController::Current()->seconds = seconds;
    int frames = 0;
    while (!GlobalData::isGameOver && frames < static_cast<int>((seconds + 1.0f) * 60.0f)) {
      tr::WallClock::Advance(tr::test::TestWorld::kDt);
      world.Frame();
      ++frames;
    }
    ASSERT_TRUE(GlobalData::isGameOver);
    double best = 0.0, total = 0.0;
    int computers = 0;
    for (const auto& p : players.players) {
      if (p->self) continue;
      ++computers;
      best = std::max(best, p->purchasedAmount);
      total += p->purchasedAmount;
      EXPECT_GT(p->purchasedAmount, 0.0) << p->Name;
    }
    const PlayerView& self = *players.selfPlayer;
    EXPECT_GE(bot.checkouts(), 1);
    EXPECT_GT(self.purchasedAmount, 60 * Price::MIN);
    EXPECT_GT(self.purchasedAmount, best);
    EXPECT_LE(self.trollyFill, 2);
    std::printf(
        "[ bot      ] shipped store, %.0f s: bot $%.2f in %d checkouts; %d computer shoppers: best $%.2f, mean $%.2f\n",
        seconds, self.purchasedAmount, bot.checkouts(), computers, best, total / std::max(computers, 1));
    world.engine().RemoveSystem(animation);
    world.engine().RemoveSystem(nav);
    world.engine().RemoveSystem(physics);
    world.engine().RemoveSystem(ui);
  }
  ResetStoreState();
}

}  // namespace
