// The script's `state` line: its sections' registry, and the line's keys in
// their fixed order on the real store scene (scripts read it by key and by
// position), with null for the things a scene does not have.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UISystem.h"
#include "game/match/ScoreManager.h"
#include "game/scene/Scenes.h"
#include "game/scene/StateRegistration.h"
#include "game/scene/StoreScene.h"
#include "game/services/AnalyticsBackends.h"
#include "game/services/AnalyticsService.h"
#include "game/state/GlobalData.h"
#include "game/state/StateSections.h"
#include "tests/support/TestWorld.h"

namespace {
using nlohmann::ordered_json;
using Keys = std::vector<std::string>;

// Checks the JSON behind the state line key by key, order included: ordered_json keeps keys in the
// order they were written, where plain json would sort them. One test drives a StateSections
// object alone, one reads the line with no store loaded, and a fixture loads the real store and
// reads it on the menu and during a match. The line is read through a free function that takes no
// world, so the tests first reset the global state and register the sections, and only then parse
// it.
Keys KeysOf(const ordered_json& object) {
  Keys keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

ordered_json ParsedStateLine() { return ordered_json::parse(app::StateLine()); }

// The order expected once a store is loaded. It differs from the list in the storeless test only
// by availableItems and takenItems, which sit between clock and score.
const Keys kLineKeys = {"frame", "time",  "flags",   "page",   "pageBusy",  "loading", "clock", "availableItems",
                        "takenItems", "score", "best", "coins", "shop", "players", "dialog", "incentive", "offers", "gift", "sound", "analytics",
                        "services", "ads", "revive", "storage", "prefs"};

TEST(StateSectionsTest, WritesInAddOrderAndANameAddedAgainKeepsItsPlace) {
  StateSections sections;
  // The returned lambda holds its own copies of key and value, because it runs later, inside
  // WriteAll, when the parameters of this call are gone.
  auto writes = [](const char* key, int value) {
    return [key, value](ordered_json& line) { line[key] = value; };
  };
  sections.Add("a", writes("a", 1));
  sections.Add("b", writes("b", 2));
  sections.Add("c", writes("c", 3));
  sections.Add("b", writes("b", 20));
  // Names is checked as well as the dump, because the dump alone could not tell a replaced writer
  // from two writers run in turn: assigning line["b"] first 2 and then 20 would also leave 20 in
  // second place.
  EXPECT_EQ(sections.Names(), (Keys{"a", "b", "c"}));
  ordered_json line = ordered_json::object();
  sections.WriteAll(line);
  EXPECT_EQ(line.dump(), R"({"a":1,"b":20,"c":3})");
}

TEST(StateLineTest, WithoutAStoreEveryObjectIsNullAndTheItemCountsAreLeftOut) {
  GlobalData::ResetAll();
  tr::test::TestWorld world;
  RegisterStateSections();
  const ordered_json line = ParsedStateLine();
  EXPECT_EQ(KeysOf(line), (Keys{"frame", "time", "flags", "page", "pageBusy", "loading", "clock", "score", "best",
                                "coins", "shop", "players", "dialog", "incentive", "offers", "gift", "sound", "analytics", "services",
                                "ads", "revive",
                                "storage", "prefs"}));
  // These three keep their string and bool types without a store, instead of turning null like the
  // objects below.
  EXPECT_EQ(line["page"], "");
  EXPECT_EQ(line["pageBusy"], false);
  EXPECT_EQ(line["loading"], false);
  for (const char* absent : {"clock", "players", "dialog", "incentive", "offers", "sound", "ads", "revive"})
    EXPECT_TRUE(line[absent].is_null()) << absent;
}

class StateLineOnTheStoreTest : public ::testing::Test {
 protected:
  StateLineOnTheStoreTest() {
    GlobalData::ResetAll();
    ScoreManager::score = 0.0;
    auto social = std::make_unique<FakeSocialEvents>();
    social->initialized = true;
    // The fake is set up before this call because the move leaves the local pointer empty.
    AnalyticsService::Install(std::move(social), std::make_unique<FakeAnalytics>());
    world.engine().AddSystem(ui);
    world.engine().AddSystem(physics);
    world.engine().AddSystem(navigation);
    world.engine().AddSystem(animation);
    std::string error;
    // EXPECT and not ASSERT: gtest's fatal assertions return from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(PrepareStoreScene(std::string(TR_SOURCE_DIR) + "/assets/store.json", error)) << error;
    RegisterScenes(world.scene());
    RegisterStateSections();
    world.scene().LoadSceneImmediate(0);
    // One frame after the immediate load brings the menu up, so a test body starts on MenuPage.
    world.Frame();
  }
  // Runs before the members are destroyed, so the analytics fakes go while the world and the
  // systems still exist.
  ~StateLineOnTheStoreTest() override {
    AnalyticsService::Uninstall();
    GlobalData::ResetAll();
  }

  tr::test::TestWorld world{7};
  tr::UISystem ui;
  tr::PhysicsSystem physics;
  tr::NavigationSystem navigation;
  tr::AnimationSystem animation;
};

TEST_F(StateLineOnTheStoreTest, OnTheMenuEveryKeyIsThereInItsOrder) {
  // A second registration changes nothing.
  RegisterStateSections();
  const ordered_json line = ParsedStateLine();
  EXPECT_EQ(KeysOf(line), kLineKeys);
  EXPECT_EQ(KeysOf(line["flags"]),
            (Keys{"isInGamePlay", "isGameOver", "isToMove", "isReviveTaken", "isInPause", "isToShowGameOverUI",
                  "isInPurchasePage", "isToSwitch", "isScoredFirst", "isTimeOut", "isToFallBall"}));
  EXPECT_EQ(line["page"], "MenuPage");
  EXPECT_EQ(line["clock"], 120.0);
  EXPECT_EQ(line["takenItems"], 0);
  // With a store but no match the list is empty rather than null, so a script can loop over it.
  EXPECT_EQ(line["players"], ordered_json::array());
  EXPECT_EQ(KeysOf(line["dialog"]), (Keys{"open", "details", "submit", "cancel"}));
  EXPECT_EQ(line["dialog"]["open"], false);
  EXPECT_EQ(KeysOf(line["incentive"]), (Keys{"open", "details", "coinPanel", "watchAd"}));
  EXPECT_EQ(KeysOf(line["ads"]), (Keys{"state", "available"}));
  // gift stays an object whose members are null, unlike revive and offers below, which are null
  // themselves.
  EXPECT_EQ(line["gift"], (ordered_json{{"panel", nullptr}, {"phase", nullptr}}));
  EXPECT_TRUE(line["revive"].is_null());
  EXPECT_TRUE(line["offers"].is_null());
  EXPECT_EQ(KeysOf(line["prefs"]), (Keys{"DAILY_OFFER_TIME", "FIRST_TIME_OFFER", "DAILY_RATE_TIME", "ALREADY_RATED"}));
  EXPECT_EQ(KeysOf(line["sound"]), (Keys{"on", "playing"}));
  // The whole array is compared, so an event sent twice or left over from an earlier test would
  // fail here.
  EXPECT_EQ(line["analytics"]["analytics"], ordered_json::array({"menu_scene"}));
}

TEST_F(StateLineOnTheStoreTest, DuringAMatchEveryShopperIsListedWithItsKeys) {
  glm::vec2 play;
  ui.RebuildLayout();
  // Stops the test if there is no button, since play would then hold no usable position to click.
  ASSERT_TRUE(ui.FindButton("Play", play));
  tr::Input::PushPointerMove(play);
  tr::Input::PushPointerDown(play);
  tr::Input::PushPointerUp(play);
  // Long enough for the page change and some play. The clock and the taken items are only compared
  // with their menu values, 120 and 0, as the exact numbers depend on how the match runs.
  world.Seconds(4.0);
  const ordered_json line = ParsedStateLine();
  EXPECT_EQ(KeysOf(line), kLineKeys);
  EXPECT_EQ(line["page"], "GamePlayPage");
  EXPECT_EQ(line["flags"]["isInGamePlay"], true);
  EXPECT_LT(line["clock"].get<double>(), 120.0);
  EXPECT_GT(line["takenItems"].get<int>(), 0);
  const ordered_json& players = line["players"];
  // ASSERT, because players[0] is read below and needs a filled array.
  ASSERT_EQ(players.size(), 6u);
  for (const auto& p : players)
    EXPECT_EQ(KeysOf(p), (Keys{"name", "self", "purchasedAmount", "trollyFill", "pickedItems", "emptyingCart", "x",
                               "z"}));
  EXPECT_EQ(players[0]["name"], "Player");
  EXPECT_EQ(players[0]["self"], true);
}

}  // namespace
