// What tells a player how the match went and how to play: the driving
// hint that leaves once the player drives, the "NEW BEST" badge, and the win
// effect for a first place only.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/storage/Preferences.h"
#include "game/game_flow/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"
#include "game/screens/UIGameInfo.h"
#include "game/screens/UIGameOver.h"
#include "game/state/GlobalData.h"
#include "tests/game/StoreFixture.h"

namespace {
using namespace tr;

class GuidanceTest : public store_test::StoreTest {
 protected:
  GuidanceTest() : StoreTest({.ui = true, .physics = true, .animation = true}) { Open(); }

  void Open() {
    LoadStore(store_test::FixtureLayout("small_store.json"));
    SpawnShoppers();
    GlobalData::isToMove = true;
  }
  static bool HintShown() { return UIGameInfo::Instance && UIGameInfo::Instance->gameObject().activeInHierarchy(); }
  // Ends the match with the player's shopper at `place` (0 first) of the
  // ranking and the page past its intro.
  void EndWith(double amount, std::size_t place) {
    player().purchasedAmount = amount;
    ScoreManager::score = amount;
    auto& ranking = players().players;
    for (std::size_t i = 0; i < ranking.size(); ++i)
      if (ranking[i]->self) std::swap(ranking[i], ranking[place]);
    for (std::size_t i = 0; i < ranking.size(); ++i)
      if (!ranking[i]->self) ranking[i]->purchasedAmount = i < place ? amount + 10.0 : 0.0;
    GameManager::DoGameOver();
    world.Frame();
    if (!GlobalData::isToShowGameOverUI) UIGameOver::Instance->ShowGameOverMenu();
    world.Seconds(1.0);
  }
};

TEST_F(GuidanceTest, TheDrivingHintLeavesAfterAMomentOfDrivingForTheRestOfTheRun) {
  ShowMatchDisplay();
  ASSERT_TRUE(RunUntil([] { return Page() == "GamePlayPage"; }, 3.0));
  ASSERT_TRUE(HintShown());
  Input::PushKeyDown("Space");
  world.Seconds(UIGameInfo::DRIVE_SECONDS * 0.5);
  Input::PushKeyUp("Space");
  world.Seconds(2.0);
  EXPECT_TRUE(HintShown()) << "standing still does not count";
  Input::PushKeyDown("Space");
  world.Seconds(UIGameInfo::DRIVE_SECONDS * 0.5 + 0.1);
  Input::PushKeyUp("Space");
  EXPECT_FALSE(HintShown());

  Reload();
  SpawnShoppers();
  ShowMatchDisplay();
  ASSERT_TRUE(RunUntil([] { return Page() == "GamePlayPage"; }, 3.0));
  EXPECT_TRUE(UIGameInfo::Instance) << "the new page has its hint";
  EXPECT_FALSE(HintShown()) << "the next match of the run starts without it";
}

TEST_F(GuidanceTest, NewBestBadgeShowsOnlyWhenTheStoredBestRises) {
  const struct {
    int stored;
    double score;
    bool badge;
  } cases[] = {{40, 57.3, true}, {57, 57.3, false}, {100, 57.3, false}, {0, 0.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Preferences::SetInt(ScoreManager::BEST_SCORE_KEY, c.stored);
    Reload();
    SpawnShoppers();
    GlobalData::isToMove = true;
    EndWith(c.score, 1);
    ASSERT_TRUE(UIGameOver::Instance && UIGameOver::Instance->newBestBadge);
    EXPECT_EQ(UIGameOver::Instance->newBestBadge->activeInHierarchy(), c.badge);
  }
}

TEST_F(GuidanceTest, TheWinEffectPlaysForAFirstPlaceOnly) {
  for (std::size_t place : {std::size_t{1}, std::size_t{0}}) {
    SCOPED_TRACE(place);
    Reload();
    SpawnShoppers();
    GlobalData::isToMove = true;
    EndWith(120.0, place);
    ASSERT_TRUE(UIGameOver::Instance && UIGameOver::Instance->winParticle);
    // The page's intro calls it as the score lands; called again here so a
    // finished effect cannot hide the answer.
    UIGameOver::Instance->WinParticle();
    EXPECT_EQ(UIGameOver::Instance->winParticle->activeSelf(), place == 0);
  }
}

}  // namespace
