// The store scene built from the shipped assets/store.json, stepped by the
// real engine with physics, navigation and animation; and broken layouts
// refused before anything is built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Preferences.h"
#include "game/economy/StoreManager.h"
#include "game/state/Controller.h"
#include "game/state/GlobalData.h"
#include "game/state/Layers.h"
#include "game/match/AIPlayerView.h"
#include "game/match/CoinView.h"
#include "game/match/CounterView.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerPickerView.h"
#include "game/match/PlayerView.h"
#include "engine/render/RenderSettings.h"
#include "game/scene/StoreLooks.h"
#include "game/scene/StoreShapes.h"
#include "game/game_flow/UI.h"
#include "game/scene/StoreCheck.h"
#include "game/scene/StoreScene.h"
#include "game/screens/UIGamePlay.h"
#include "game/utilities/ObjectPool.h"
#include "tests/game/StoreFixture.h"
#include "tests/support/TestWorld.h"

namespace {

// Scene tests load a layout through the fixture, step frames so that components start and react,
// then read the result through the game and player controllers and through searches by component
// type. Some change the live scene first, by moving a shopper, spawning the others, reloading or
// removing references. Mesh tests need no scene: they call the look builders directly and compare
// the geometry and pointers returned. Several tests touch state that outlives one scene, such as
// the low detail flag, the stored character choice and the prepared layout, so the order of
// setting, reading and restoring it matters.
const std::string kShipped = store_test::ShippedLayout();

// The names of a shopper's shown characters.
std::vector<std::string> ShownLooks(const PlayerView& view) {
  // Names come back in the order of the character list, so callers can compare the whole vector.
  // Empty references are skipped, and a character counts by its own active flag, whatever its
  // parents' state.
  std::vector<std::string> shown;
  for (const auto& c : view.characters)
    if (c && c->activeSelf()) shown.push_back(c->name());
  return shown;
}

class StoreSceneTest : public store_test::StoreTest {
 protected:
  StoreSceneTest() : StoreTest({.physics = true, .navigation = true, .animation = true}, 7) {}

  // The shipped store, after its first frame (Start: coins placed, looks put on).
  void Load() { LoadStore(kShipped); }
};

TEST_F(StoreSceneTest, BuildsTheShippedStoreWithEverythingAMatchNeeds) {
  Load();
  ASSERT_TRUE(Controller::self);
  ASSERT_TRUE(Controller::self->gameController);
  ASSERT_TRUE(Controller::self->playerController);
  ASSERT_TRUE(Controller::self->cameraController);
  ASSERT_TRUE(tr::Camera::main());

  // The floor, and a walkable mesh built from it.
  const auto floors = All<tr::NavMeshSurface>();
  // This has to stop the test on failure, because the first floor is dereferenced on the next
  // line.
  ASSERT_EQ(floors.size(), 1u);
  EXPECT_EQ(floors[0]->size, glm::vec2(layout().floorSize));
  EXPECT_TRUE(world.systems().navigation()->hasMesh());

  // Walls, shelves and counters stand in the way of shoppers and agents.
  int walls = 0, shelves = 0;
  for (tr::NavMeshObstacle* o : All<tr::NavMeshObstacle>()) {
    auto* box = o->GetComponent<tr::BoxCollider>();
    ASSERT_NE(box, nullptr) << o->gameObject().name();
    EXPECT_FALSE(box->isTrigger());
    // Searching backwards from position 0 can only match at the start of the name, so this is a
    // prefix test. The boolean adds 1 for a match and 0 otherwise.
    walls += o->gameObject().name().rfind("Wall", 0) == 0;
    shelves += o->gameObject().name().rfind("Shelf", 0) == 0;
  }
  EXPECT_EQ(walls, 4);
  EXPECT_EQ(shelves, static_cast<int>(layout().shelves.size()));

  // Over a thousand products, each pickable and drawn.
  const auto items = All<GameItem>();
  EXPECT_GE(items.size(), 1000u);
  // The controller's own list must be as long as the list found by searching the scene; a product
  // missing from one of them would make the counts differ.
  EXPECT_EQ(game().availableItems.size(), items.size());
  int mannequins = 0;
  for (GameItem* item : items) {
    auto* box = item->GetComponent<tr::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_NE(item->GetComponent<tr::MeshRenderer>(), nullptr);
    EXPECT_EQ(item->gameObject().layer(), Layers::PRODUCTS);
    // Mannequins are products too, so they pass the same trigger, renderer and layer checks and
    // are also counted against their spots in the layout.
    mannequins += item->type == GameItemType::Mannequin;
  }
  EXPECT_EQ(mannequins, static_cast<int>(layout().mannequinSpots.size()));

  // A row of checkouts, each with its trigger and its spot.
  const auto counters = All<CounterView>();
  EXPECT_GE(counters.size(), 3u);
  EXPECT_LE(counters.size(), 8u);
  EXPECT_EQ(game().counterSpots.size(), counters.size());
  for (CounterView* c : counters) {
    EXPECT_EQ(c->gameObject().layer(), Layers::COUNTERS);
    auto* trigger = c->GetComponent<tr::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_TRUE(c->arrow);
    EXPECT_TRUE(c->standingPlace);
  }

  // A spinning coin at every spot; spawn points for every shopper.
  EXPECT_GE(game().coinSpawnPoints.size(), 30u);
  const auto coins = All<CoinView>();
  EXPECT_EQ(coins.size(), game().coinSpawnPoints.size());
  for (CoinView* coin : coins) EXPECT_EQ(coin->gameObject().layer(), Layers::COINS);
  // The extra one is for the player's own shopper: with 5 computer shoppers at least 6 points are
  // needed. The cast keeps the comparison between unsigned values.
  EXPECT_GE(players().spawnPoints.size(), static_cast<std::size_t>(players().maxAIPlayers) + 1);
  EXPECT_EQ(players().maxAIPlayers, 5);

  // The tuning came from the file.
  EXPECT_EQ(game().seconds, 120.0f);
  EXPECT_EQ(game().spawnInterval, 50.0f);
  EXPECT_EQ(game().coinSpawnInterval, 10.0f);
  EXPECT_TRUE(game().spawnUnAvailableItems);
  EXPECT_TRUE(game().coinPrefab.valid());
  EXPECT_TRUE(game().timeRemaining);
  // The object must exist yet start hidden, which is why its presence and its active flag are
  // checked separately.
  EXPECT_FALSE(game().timeRemaining->activeSelf());
  EXPECT_TRUE(game().remainingText);
  EXPECT_TRUE(players().aiPlayerPrefab.valid());
  EXPECT_TRUE(players().playerNamePrefab.valid());
  EXPECT_TRUE(players().crownView);
  EXPECT_TRUE(players().virtualJoystick);
  EXPECT_FALSE(players().trolleyItemMeshes.empty());
  ASSERT_TRUE(players().coinPopUpPool);
  ASSERT_EQ(players().coinPopUpPool->prefabs.size(), 2u);
  // The pool's prefabs are checked by position as well as by name, so swapping the two fails here.
  EXPECT_EQ(players().coinPopUpPool->prefabs[0].name, "PricePopUp");
  EXPECT_EQ(players().coinPopUpPool->prefabs[1].name, "CheckoutPopUp");
}

TEST_F(StoreSceneTest, EveryShopperWearsExactlyOneLook) {
  Load();
  ASSERT_TRUE(players().selfPlayer);
  // The player's own shopper is there before any spawning, and wears this look while the test has
  // not yet stored a choice.
  EXPECT_EQ(ShownLooks(*players().selfPlayer), std::vector<std::string>{"char12"});

  players().SpawnPlayers();
  world.Frame();
  // Five computer shoppers plus the player's own make 6.
  ASSERT_EQ(players().players.size(), 6u);
  std::set<std::string> ids;
  for (const auto& shopper : players().players) {
    ASSERT_TRUE(shopper);
    ASSERT_EQ(shopper->characters.size(), 12u);
    const auto shown = ShownLooks(*shopper);
    // Stops the test when nothing is shown, since the next line reads the first name.
    ASSERT_EQ(shown.size(), 1u) << shopper->gameObject().name();
    EXPECT_EQ(shown[0].rfind("char", 0), 0u);
    // The parts every shopper carries.
    auto* body = shopper->GetComponent<tr::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_NE(shopper->GetComponent<tr::CircleCollider>(), nullptr);
    EXPECT_TRUE(shopper->anim);
    EXPECT_TRUE(shopper->circleHpRing);
    EXPECT_EQ(shopper->circleHpRing->material().shader()->name(), "Ring");
    EXPECT_GE(shopper->trollyItemLayers.size(), 3u);
    EXPECT_NE(shopper->gameObject().GetComponentInChildren<PlayerPickerView>(), nullptr);
    // The agent and the computer player's component are required of the other shoppers only; the
    // player's own shopper is left out of this check.
    if (!shopper->self) {
      EXPECT_NE(shopper->GetComponent<tr::NavMeshAgent>(), nullptr);
      EXPECT_NE(shopper->GetComponent<AIPlayerView>(), nullptr);
    }
  }

  // A chosen character survives into the next load.
  tr::Preferences::SetString(PlayerView::SKIN_PREFAB_KEY, "char3");
  // The choice is stored before the reload because looks are put on during the first frame after a
  // load. The reload also rebuilds the shoppers, so the player is fetched again below instead of
  // being kept in a reference across it.
  scene().LoadSceneImmediate(0);
  world.Frame();
  EXPECT_EQ(ShownLooks(*players().selfPlayer), std::vector<std::string>{"char3"});
}

TEST_F(StoreSceneTest, IdenticalThingsShareMeshesAndOneMaterial) {
  Load();
  std::set<const tr::Material*> materials;
  std::set<const tr::Mesh*> meshes;
  for (GameItem* item : All<GameItem>()) {
    auto* r = item->GetComponent<tr::MeshRenderer>();
    // The sets hold addresses, so equal looking but separate materials or meshes would count as
    // different. With at least 1000 products, 40 meshes means an average of 25 or more products on
    // each.
    materials.insert(r->sharedMaterial().get());
    meshes.insert(r->mesh().get());
    EXPECT_FALSE(r->hasOwnMaterial());
  }
  EXPECT_EQ(materials.size(), 1u);
  EXPECT_LE(meshes.size(), 40u);
}

// On the software path characters, mannequins and the trolley are built
// lighter, with the same bounds; the lighter ones are kept apart from the
// full ones.
TEST(StoreLooksTest, TheSoftwarePathGetsLighterCharactersMannequinsAndTrolleys) {
  // The lambda asks for the same three looks each time it is called, so the result depends on the
  // global detail flag at that moment.
  auto meshes = [] {
    return std::vector<tr::MeshPtr>{StoreLooks::Character(2), StoreLooks::Mannequin("SHIRT", Rgb(200, 60, 60), true),
                                    StoreLooks::Trolley()};
  };
  const std::vector<tr::MeshPtr> full = meshes();
  tr::RenderSettings::lowDetail = true;
  const std::vector<tr::MeshPtr> light = meshes();
  tr::RenderSettings::lowDetail = false;
  for (std::size_t i = 0; i < full.size(); ++i) {
    // Integer arithmetic: a full mesh of 100 triangles gives a limit of 75, so the light one may
    // have 74 at most.
    EXPECT_LT(light[i]->triangleCount(), full[i]->triangleCount() * 3 / 4) << full[i]->name;
    EXPECT_NEAR(light[i]->bounds().size().y, full[i]->bounds().size().y, 0.02f) << full[i]->name;
  }
  // Compares pointers: with the flag off again the builder must hand back the very mesh it made
  // first, neither a rebuilt one nor the light one.
  EXPECT_EQ(meshes()[0], full[0]);
}

// Shelves made side by side have the shapes of shelves made one by one (the
// accent only colours them), share one mesh per look and fill the same
// cache.
TEST(StoreLooksTest, ShelvesBuiltTogetherMatchThoseBuiltOneByOne) {
  // Size and label are fixed, so two looks differ only by the accent and seed passed in.
  const auto look = [](glm::vec3 accent, int seed) {
    return StoreLooks::ShelfLook{8.0f, 1.4f, 1.6f, accent, "PEN", seed};
  };
  const glm::vec3 red = Rgb(200, 60, 60), blue = Rgb(60, 60, 200);
  // The third look repeats the first, so the batch must return one shared mesh for both while
  // still giving one result per request.
  const std::vector<tr::MeshPtr> together =
      StoreLooks::Shelves({look(red, 9001), look(red, 9002), look(red, 9001)});
  ASSERT_EQ(together.size(), 3u);
  EXPECT_EQ(together[0], together[2]);
  // The single builder must return the same pointer the batch produced, which shows that a batch
  // leaves its meshes where later single requests find them.
  EXPECT_EQ(StoreLooks::Shelf(look(red, 9002)), together[1]);
  for (int k = 0; k < 2; ++k) {
    const tr::Mesh& a = *together[static_cast<std::size_t>(k)];
    // Blue makes this a different look from the red one in the batch, so a separate mesh is
    // compared; asking for red would return the cached mesh and compare it with itself. The seeds
    // pair up: k = 0 takes 9001 against the first result, k = 1 takes 9002 against the second.
    const tr::Mesh& b = *StoreLooks::Shelf(look(blue, 9001 + k));
    // Equal sizes must be certain before the loop, which indexes both vertex lists with one
    // counter.
    ASSERT_EQ(a.vertices().size(), b.vertices().size());
    for (std::size_t i = 0; i < a.vertices().size(); ++i) {
      ASSERT_EQ(a.vertices()[i].position, b.vertices()[i].position) << i;
      ASSERT_EQ(a.vertices()[i].normal, b.vertices()[i].normal) << i;
    }
    EXPECT_EQ(a.indices(), b.indices());
    EXPECT_EQ(a.chunks().size(), b.chunks().size());
    EXPECT_EQ(a.bounds().min(), b.bounds().min());
  }
}

// On the software path products' round parts get fewer sides, their bounds
// (which shoppers aim at and shadows are sized by) stay the same.
TEST(StoreLooksTest, TheSoftwarePathGetsLighterProductsWithTheSameBounds) {
  const glm::vec3 accent = Rgb(90, 140, 220);
  for (const char* label : {"FOOD", "BURGER", "BOOK", "PEN", "DRUM", "GUITER", "JWELRY", "WATCH", "SHIRT", "PANT"}) {
    const std::vector<tr::MeshPtr> full = StoreLooks::Products(label, accent);
    tr::RenderSettings::lowDetail = true;
    const std::vector<tr::MeshPtr> light = StoreLooks::Products(label, accent);
    // The flag is restored before the assertion below, because a failed ASSERT returns at once and
    // would leave low detail on for later tests.
    tr::RenderSettings::lowDetail = false;
    ASSERT_EQ(light.size(), full.size()) << label;
    for (std::size_t i = 0; i < full.size(); ++i) {
      // Equality is allowed, unlike for the characters: a product without round parts has nothing
      // to lose.
      EXPECT_LE(light[i]->triangleCount(), full[i]->triangleCount()) << full[i]->name;
      EXPECT_EQ(light[i]->bounds().min(), full[i]->bounds().min()) << full[i]->name;
      EXPECT_EQ(light[i]->bounds().max(), full[i]->bounds().max()) << full[i]->name;
    }
  }
}

TEST_F(StoreSceneTest, TheShopperPicksProductsAndCoinsAndChecksOutWhereTheyStand) {
  Load();
  PlayerView& player = *players().selfPlayer;
  // The balance is compared with this starting value, so the test does not depend on what the
  // shopper already owns.
  const int coinsBefore = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);

  // Alongside the first shelf, pushed against its long side, facing along it.
  const StoreShelf& shelf = layout().shelves.front();
  // The shelf's long side lies half its width from its centre. With a centre at x = 10 and a width
  // of 1.6 the face is at 10.8, and the shopper is put at 11.25.
  const float face = shelf.centre.x + layout().shelfWidth * 0.5f;
  player.transform().SetPosition({face + 0.45f, 0.0f, shelf.centre.y});
  // Setting the position only moves the shopper; frames must run before the contact with products
  // is noticed.
  world.Frames(2);
  EXPECT_GE(player.trollyFill, 1) << "a product on the shelf's edge is within reach";
  // The picked list and the fill count must move together, one entry per product.
  EXPECT_EQ(player.pickedItems.size(), static_cast<std::size_t>(player.trollyFill));
  int shown = 0;
  for (const auto& layer : player.trollyItemLayers)
    for (const auto& slot : layer->items) shown += slot->activeSelf();
  EXPECT_EQ(shown, player.trollyFill) << "every product in the trolley shows in a slot";

  // On a coin spot.
  const tr::Transform& spot = *game().coinSpawnPoints.front();
  player.transform().SetPosition(spot.position() + glm::vec3(0.0f, 0.0f, -0.5f));
  world.Frames(2);
  EXPECT_EQ(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY), coinsBefore + 1);

  // At a checkout's standing spot: the checkout starts.
  player.transform().SetPosition(game().counterSpots.front()->position());
  world.Frames(2);
  EXPECT_TRUE(player.emptyingCart);
  world.Seconds(1.0);
  EXPECT_EQ(player.trollyFill, 0);
  EXPECT_GT(player.purchasedAmount, 0.0);
}

TEST_F(StoreSceneTest, ComputerShoppersFindProductsThroughTheAisles) {
  Load();
  players().SpawnPlayers();
  // The match flag is raised by hand, once the shoppers exist and before time is run.
  GlobalData::isInGamePlay = true;
  world.Seconds(15.0);
  int filled = 0;
  for (const auto& shopper : players().players)
    if (shopper && !shopper->self) filled += shopper->trollyFill > 0;
  // Four of the five computer shoppers are enough, so one may still be on its way.
  EXPECT_GE(filled, 4) << "most computer shoppers reached a product within 15 s";
}

TEST_F(StoreSceneTest, ReloadKeepsOneServicesObjectAndRebuildsTheStore) {
  Load();
  // Taken after the first frame, and each reload below also runs one frame, so the totals are
  // compared at the same stage. A leftover object from an old scene would raise the count.
  const std::size_t objects = scene().objectCount();
  for (int i = 0; i < 2; ++i) {
    scene().LoadSceneImmediate(0);
    world.Frame();
  }
  int services = 0;
  for (tr::GameObject* root : scene().roots()) services += root->name() == "Services";
  EXPECT_EQ(services, 1);
  EXPECT_EQ(scene().objectCount(), objects);
  EXPECT_TRUE(Controller::self);
}

// assets/walkable.bin is the walking area the shipped store builds. After a
// change to the store or to how it is built, bake it again:
//   build/default/app/trolley-rush --bake-walkable assets/walkable.bin
class ShippedWalkingAreaTest : public store_test::StoreTest {
 protected:
  // Static because the constructor calls it while preparing the base class's argument, before this
  // object's own part exists. The path starts at the source directory, so the working directory
  // does not matter.
  static tr::NavigationSettings Baked() {
    tr::NavigationSettings s;
    s.bakedFile = std::string(TR_SOURCE_DIR) + "/assets/walkable.bin";
    return s;
  }
  ShippedWalkingAreaTest() : StoreTest({.physics = true, .navigation = true, .navigationSettings = Baked()}, 7) {}
};

TEST_F(ShippedWalkingAreaTest, FitsTheShippedStore) {
  LoadStore(kShipped);
  // The log is read because having a mesh proves little: the other fixture gets one without naming
  // a baked file. This line tells that the mesh came from the file.
  EXPECT_TRUE(world.LogContains("Navigation mesh loaded"))
      << "assets/walkable.bin is out of date: bake it again with --bake-walkable assets/walkable.bin";
  EXPECT_GT(tr::NavigationSystem::Current()->polygonCount(), 100);
}

TEST_F(StoreSceneTest, TheShippedStoreHasEveryReferenceItsComponentsNeed) {
  Load();
  EXPECT_TRUE(StoreSceneProblems().empty()) << ::testing::PrintToString(StoreSceneProblems());
}

// A reference the builder forgot is named with its object and field, also
// inside the pages the page manager makes later.
TEST_F(StoreSceneTest, TheCheckNamesEveryMissingReference) {
  Load();
  world.Frame();
  GameController& game = *GameController::Current();
  game.timeRemaining = {};
  // Appends an empty reference after the real ones, so its index is the new size minus one: with
  // 30 real spots it is 30.
  game.coinSpawnPoints.emplace_back();
  UI& ui = *UI::Instance;
  // The replacement page carries the bare component with none of its fields filled, so the check
  // has to build the page to find them.
  ui.gamePlayPrefab = {"GamePlayPage", [](tr::GameObject& root) { root.AddComponent<UIGamePlay>(); }};
  const std::vector<std::string> problems = CheckStoreScene(scene());
  const size_t spots = game.coinSpawnPoints.size() - 1;
  // The match is exact apart from order, so an extra problem fails the test just like a missing
  // one.
  EXPECT_THAT(problems, ::testing::UnorderedElementsAre(
                            "GameController: GameController.timeRemaining is missing",
                            fmt::format("GameController: GameController.coinSpawnPoints[{}] is missing", spots),
                            "PageCheck/GamePlayPage: UIGamePlay.time is missing",
                            "PageCheck/GamePlayPage: UIGamePlay.IoLeaderboard is missing"));
  // A frame runs before the search, so a removal that takes effect during a frame still counts.
  world.Frame();
  EXPECT_EQ(scene().Find("PageCheck"), nullptr) << "the pages built for the check are removed";
}

// --- broken layouts ------------------------------------------------------------------

TEST(StoreSceneLayoutTest, BrokenLayoutsStopTheStartNamingFileAndField) {
  // The prepared layout outlives a single test. One left by an earlier test would break the checks
  // below that expect none.
  store_test::ResetStoreState();
  tr::test::TestWorld world;
  std::ifstream in(kShipped);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json good = nlohmann::json::parse(text.str());
  const std::string path = (world.dataDir() / "store.json").string();

  struct Case {
    std::function<void(nlohmann::json&)> breakIt;
    std::string field;
  };
  // Each entry pairs an edit with text the error must contain. The third coin spot, for instance,
  // is moved to the first shelf's centre, and the message must name both the spot and the shelf.
  const std::vector<Case> cases = {
      {[](nlohmann::json& j) { j["tuning"].erase("seconds"); }, "tuning.seconds"},
      {[](nlohmann::json& j) { j["coinSpots"][2] = {j["shelves"][0]["x"], j["shelves"][0]["z"]}; },
       "field 'coinSpots[2]' lies on 'shelves[0]'"},
      {[](nlohmann::json& j) { j["spawnPoints"][0] = {j["counters"][1]["x"], j["counters"][1]["z"]}; },
       "field 'spawnPoints[0]' lies on 'counters[1]'"},
      {[](nlohmann::json& j) { j["departments"][1]["products"][0] = "SOFA"; },
       "field 'departments[1].products[0]' names the unknown product 'SOFA'"},
      {[](nlohmann::json& j) { j["shelves"][0]["length"] = 80; }, "field 'shelves[0]' reaches past the floor"},
      {[](nlohmann::json& j) { j["look"] = {{"fieldOfView", 400}}; }, "look.fieldOfView"},
  };
  std::string error;
  for (const Case& c : cases) {
    // Each case breaks a fresh copy, so faults do not pile up and the error can be tied to one
    // edit.
    nlohmann::json broken = good;
    c.breakIt(broken);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is read. Opening it again replaces the previous case's text.
    std::ofstream(path) << broken.dump(1);
    SCOPED_TRACE(c.field);
    EXPECT_FALSE(PrepareStoreScene(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_EQ(PreparedStoreLayout(), nullptr);
  }
  std::ofstream(path) << "{ not json";
  EXPECT_FALSE(PrepareStoreScene(path, error));
  EXPECT_NE(error.find(path), std::string::npos);

  // A good file prepares, and a later broken one keeps the good layout.
  ASSERT_TRUE(PrepareStoreScene(kShipped, error)) << error;
  // The path still holds the text that is not JSON. The player count read below shows that the
  // shipped layout is the one kept.
  EXPECT_FALSE(PrepareStoreScene(path, error));
  ASSERT_NE(PreparedStoreLayout(), nullptr);
  EXPECT_EQ(PreparedStoreLayout()->tuning.maxAIPlayers, 5);
  // Clears the layout prepared above so that later tests do not start with it.
  store_test::ResetStoreState();
}

}  // namespace
