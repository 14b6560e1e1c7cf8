// The whole game on the real store scene, driven like a player: the menu,
// Play, the match, game over, replay, revive, the back key and the exit
// dialog. Fixed frame time, seeded random numbers, fake analytics.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/GameManager.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/UI.h"
#include "game/game_flow/Navigation.h"
#include "game/match/CoinView.h"
#include "game/match/GameController.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerScoreInfoView.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"
#include "game/game_flow/PopUp.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIPurchase.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "tests/game/StoreFixture.h"

namespace {
using namespace tr;

class WholeGameTest : public store_test::StoreTest {
 protected:
  WholeGameTest() : StoreTest({.ui = true, .physics = true, .navigation = true, .animation = true}, 7) {
    auto social = std::make_unique<FakeSocialEvents>();
    social->initialized = true;
    AnalyticsService::Install(std::move(social), std::make_unique<FakeAnalytics>());
    scene().sceneLoaded.Add([this](int) { ++loads; });
    LoadStore(store_test::ShippedLayout());
    loads = 0;
  }

  // Plays a match to its end; the clock is cut to a few seconds once it
  // runs (the whole 120 s match runs in the autoplay test and benchmarks).
  void PlayToTheEnd() {
    ASSERT_TRUE(Click("Play"));
    world.Seconds(2.0);
    ASSERT_EQ(Page(), "GamePlayPage");
    GameController::Current()->seconds = 4.0f;
    world.Seconds(5.0);
  }

  int loads = 0;
};

TEST_F(WholeGameTest, StartsOnTheMenuWithItsMusicAndNoPhaseFlag) {
  EXPECT_EQ(Page(), "MenuPage");
  ASSERT_TRUE(SoundManager::Instance);
  EXPECT_TRUE(SoundManager::Instance->menuBG->isPlaying());
  EXPECT_FALSE(GlobalData::isInGamePlay || GlobalData::isGameOver || GlobalData::isToMove);
  EXPECT_EQ(ScoreManager::score, 0.0);
  EXPECT_EQ(Sent("menu_scene"), 1);
  world.Seconds(3.0);
  EXPECT_EQ(GameController::Current()->seconds, 120.0f);  // no clock on the menu
}

TEST_F(WholeGameTest, PlayWaitsForTheMenuExitThenTheClockRuns) {
  ASSERT_TRUE(Click("Play"));
  EXPECT_TRUE(GlobalData::isToMove);
  EXPECT_FALSE(GlobalData::isInGamePlay);  // the exit animation plays first
  EXPECT_EQ(Page(), "MenuPage");
  EXPECT_EQ(GameController::Current()->seconds, 120.0f);
  EXPECT_EQ(PlayerController::Current()->players.size(), 6u);
  world.Seconds(2.0);
  EXPECT_EQ(Page(), "GamePlayPage");
  EXPECT_TRUE(GlobalData::isInGamePlay);
  EXPECT_LT(GameController::Current()->seconds, 120.0f);
  EXPECT_TRUE(SoundManager::Instance->gameplayBG->isPlaying());
  EXPECT_EQ(Sent("game_play_scene"), 1);
}

TEST_F(WholeGameTest, TheMatchEndsOnceWithEveryShopperRankedAndReplayGoesBackToTheMenu) {
  PlayToTheEnd();
  EXPECT_TRUE(GlobalData::isGameOver);
  EXPECT_FALSE(GlobalData::isInGamePlay || GlobalData::isToMove);
  EXPECT_EQ(Page(), "GameOverPage");
  EXPECT_EQ(Sent("game_over_scene"), 1);
  std::vector<PlayerScoreInfoView*> rows;
  world.scene().FindObjectsOfType(rows);
  ASSERT_EQ(rows.size(), 6u);
  const char* places[] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};
  const auto& players = PlayerController::Current()->players;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->index->text, places[i]);
    const bool self = players[i]->self;
    EXPECT_EQ(rows[i]->bg->color, self ? UIGameOver::Instance->yourScoreBg : UIGameOver::Instance->otherScoreBg);
  }
  // Play is not on this page; Replay reloads into the menu.
  EXPECT_FALSE(Click("Play"));
  ASSERT_TRUE(Click("Replay"));
  world.Seconds(2.0);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Page(), "MenuPage");
  EXPECT_FALSE(GlobalData::isGameOver);
  EXPECT_EQ(ScoreManager::score, 0.0);
}

TEST_F(WholeGameTest, TwoHomeTapsLoadOnce) {
  PlayToTheEnd();
  ASSERT_TRUE(Click("Home"));
  Click("Home");
  world.Seconds(2.0);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Page(), "MenuPage");
}

TEST_F(WholeGameTest, ARevivedMatchStartsAtOnceAndKeepsTheScoreOnEveryLaterLoad) {
  PlayToTheEnd();
  ScoreManager::score = 57.3;
  GameManager::DoRevive();
  world.Seconds(2.0);
  EXPECT_EQ(Sent("revival_scene"), 1);
  EXPECT_TRUE(GlobalData::isReviveTaken);
  EXPECT_TRUE(GlobalData::isToMove);
  EXPECT_EQ(Page(), "GamePlayPage");
  EXPECT_EQ(ScoreManager::score, 57.3);
  EXPECT_EQ(PlayerController::Current()->players.size(), 6u);
  GameManager::DoReplay();
  world.Seconds(2.0);
  EXPECT_EQ(Page(), "GamePlayPage");
  EXPECT_EQ(ScoreManager::score, 57.3);
}

TEST_F(WholeGameTest, BackOnTheMenuAsksToExitAndYesQuits) {
  Key("Escape");
  world.Seconds(0.5);
  ASSERT_TRUE(PopUp::Instance);
  EXPECT_TRUE(PopUp::Instance->IsOpen());
  EXPECT_EQ(PopUp::Instance->details->text, "ARE YOU SURE YOU WANT TO EXIT??");
  Key("Escape");  // closes it again
  world.Seconds(0.5);
  EXPECT_FALSE(PopUp::Instance->IsOpen());
  EXPECT_FALSE(world.engine().quitRequested());
  Key("Escape");
  world.Seconds(0.5);
  ASSERT_TRUE(Click("Submit"));
  world.Seconds(0.5);
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(WholeGameTest, BackDuringAMatchChangesNothing) {
  ASSERT_TRUE(Click("Play"));
  world.Seconds(2.0);
  const float before = GameController::Current()->seconds;
  Key("Escape");
  world.Seconds(0.5);
  EXPECT_TRUE(GlobalData::isInGamePlay);
  EXPECT_EQ(Page(), "GamePlayPage");
  EXPECT_FALSE(PopUp::Instance->IsOpen());
  EXPECT_LT(GameController::Current()->seconds, before);
}

// Coins earned in a match buy a character in the shop, and the next match
// dresses the player in it.
TEST_F(WholeGameTest, CoinsFromAMatchBuyACharacterTheNextMatchWears) {
  // A match in which the player drives over coins.
  ASSERT_TRUE(Click("Play"));
  ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5.0));
  int picked = 0;
  for (CoinView* coin : Coins()) {
    if (picked == 8) break;
    player().transform().SetPosition(coin->transform().position());
    world.Frames(3);
    ++picked;
  }
  const int earned = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
  EXPECT_GE(earned, 5) << "coins picked up in the match";
  GameController::Current()->seconds = 1.0f;
  ASSERT_TRUE(RunUntil([] { return GlobalData::isGameOver; }, 3.0));
  world.Seconds(1.5);
  // Two more matches' worth, as gifts.
  StoreManager::GiveProduct(StoreManager::DEFAULT_VIRTUAL_CURENCY, 100 - earned);

  // The shop from the game-over page: one entry right of the default is
  // "char1" (50 coins).
  ASSERT_TRUE(Click("Purchase"));
  ASSERT_TRUE(RunUntil([] { return UIPurchase::Instance && Page() == "PurchasePage"; }, 3.0));
  world.Seconds(0.5);
  Key("Right");
  world.Seconds(0.5);
  ASSERT_TRUE(Click("Select"));
  EXPECT_TRUE(StoreManager::IsPurchased("char1"));
  EXPECT_EQ(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY), 50);

  // Back to the game-over page, home, and the next match.
  ASSERT_TRUE(Click("Back"));
  ASSERT_TRUE(RunUntil([] { return Page() == "GameOverPage"; }, 3.0));
  world.Seconds(0.5);
  ASSERT_TRUE(Click("Home"));
  ASSERT_TRUE(RunUntil([] { return Page() == "MenuPage" && !GlobalData::isGameOver; }, 5.0));
  world.Seconds(1.0);
  ASSERT_TRUE(Click("Play"));
  ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5.0));
    std::vector<std::string> worn;
  for (const auto& c : player().characters)
    if (c && c->activeSelf()) worn.push_back(c->name());
  EXPECT_EQ(worn, std::vector<std::string>{"char1"});
}

}  // namespace
