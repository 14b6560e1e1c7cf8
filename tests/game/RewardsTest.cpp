// Rewarded videos in the whole game on the real store scene: the revive
// offer's timing, the incentive pop-up and its coin panel, the coin
// buttons, the back key, and the house break watched for a revive. Fixed
// frame time, seeded random numbers, fake analytics; the video provider is
// the scriptable fake or the house break.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/match/GameController.h"
#include "game/match/ScoreManager.h"
#include "game/screens/HouseBreak.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIRevive.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/state/GlobalData.h"
#include "tests/game/StoreFixture.h"

namespace {
using namespace tr;

class RewardsTest : public store_test::StoreTest {
 protected:
  explicit RewardsTest(bool house = false)
      : StoreTest({.ui = true, .physics = true, .navigation = true, .animation = true}, 5) {
    auto social = std::make_unique<FakeSocialEvents>();
    social->initialized = true;
    AnalyticsService::Install(std::move(social), std::make_unique<FakeAnalytics>());
    if (house) {
      AdService::Install(std::make_unique<HouseVideoAds>());
    } else {
      auto fakeAds = std::make_unique<FakeVideoAds>();
      fake = fakeAds.get();
      AdService::Install(std::move(fakeAds));
    }
    LoadStore(store_test::ShippedLayout());
  }
  ~RewardsTest() override {
    AdService::Uninstall();
    AnalyticsService::Uninstall();
  }

  // The fake's first video, loaded.
  void VideoReady() {
    fake->CompleteInit();
    fake->FinishLoad(true);
    ASSERT_TRUE(AdService::IsVideoAvailable());
  }
  int Coins() const { return StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY); }
  // Plays a match to its end, the clock cut to a few seconds once it runs.
  void PlayToTheEnd(bool fromMenu = true) {
    if (fromMenu) {
      ASSERT_TRUE(Click("Play"));
    }
    world.Seconds(2.0);
    ASSERT_EQ(Page(), "GamePlayPage");
    GameController::Current()->seconds = 3.0f;
    world.Seconds(3.2);
    ASSERT_EQ(Page(), "GameOverPage");
  }
  bool ReviveOpen() const { return UIRevive::Instance && UIRevive::Instance->gameObject().activeInHierarchy(); }
  bool SkipShown() const { return UIRevive::Instance && UIRevive::Instance->skipButton->activeInHierarchy(); }
  int AfterMatchRuns() const { return UIGameOver::Instance ? UIGameOver::Instance->afterMatchRuns() : -1; }

  FakeVideoAds* fake = nullptr;
};

class HouseRewardsTest : public RewardsTest {
 protected:
  HouseRewardsTest() : RewardsTest(true) {}
};

TEST_F(RewardsTest, WithoutAVideoTheGameOverPageRunsItsAfterMatchStepsAtOnceAndOffersNoRevive) {
  PlayToTheEnd();
  EXPECT_FALSE(ReviveOpen());
  EXPECT_EQ(AfterMatchRuns(), 1);
  EXPECT_TRUE(GlobalData::isToShowGameOverUI);
}

TEST_F(RewardsTest, TheUntouchedOfferShowsSkipAfterTwoSecondsAndHandsOverOnceAfterFive) {
  VideoReady();
  PlayToTheEnd();
  // The page stopped in the frame after it started: the offer has run a
  // few frames by now.
  ASSERT_TRUE(ReviveOpen());
  EXPECT_EQ(AfterMatchRuns(), 0);
  EXPECT_FALSE(GlobalData::isToShowGameOverUI);
  const double start = Time::time - (1.0 - UIRevive::Instance->fill()) * UIRevive::OFFER_SECONDS;
  auto runTo = [&](double t) { world.Seconds(start + t - Time::time); };
  runTo(1.9);
  EXPECT_FALSE(SkipShown());
  EXPECT_GT(UIRevive::Instance->reviveCounterImage->fillAmount, 0.6f);
  runTo(2.1);
  EXPECT_TRUE(SkipShown());
  runTo(4.9);
  EXPECT_TRUE(ReviveOpen());
  EXPECT_EQ(AfterMatchRuns(), 0);
  runTo(5.2);
  EXPECT_FALSE(ReviveOpen());
  EXPECT_EQ(UIRevive::Instance->reviveCounterImage->fillAmount, 0.0f);
  EXPECT_EQ(AfterMatchRuns(), 1);
  EXPECT_TRUE(GlobalData::isToShowGameOverUI);
  world.Seconds(3.0);
  EXPECT_EQ(AfterMatchRuns(), 1);
}

// The best is stored when the page comes, also while the revive offer
// runs: a player who goes Home during the offer keeps it.
TEST_F(RewardsTest, ABestScoreIsKeptWhenThePlayerLeavesDuringTheReviveOffer) {
  VideoReady();
  ASSERT_TRUE(Click("Play"));
  world.Seconds(2.0);
  ASSERT_EQ(Page(), "GamePlayPage");
  player().purchasedAmount = 1234.5;
  ScoreManager::score = 1234.5;
  GameController::Current()->seconds = 1.0f;
  world.Seconds(1.2);
  ASSERT_EQ(Page(), "GameOverPage");
  ASSERT_TRUE(ReviveOpen());
  EXPECT_EQ(ScoreManager::GetBestScore(), 1234);
  ASSERT_TRUE(Click("Home"));
  world.Seconds(2.0);
  EXPECT_EQ(ScoreManager::GetBestScore(), 1234);
}

TEST_F(RewardsTest, SkippingAtThreeSecondsHandsOverAtOnceAndStopsTheRing) {
  VideoReady();
  PlayToTheEnd();
  world.Seconds(3.0 - (1.0 - UIRevive::Instance->fill()) * UIRevive::OFFER_SECONDS);
  ASSERT_TRUE(Click("Close"));
  EXPECT_EQ(AfterMatchRuns(), 1);
  EXPECT_FALSE(ReviveOpen());
  const float left = UIRevive::Instance->fill();
  EXPECT_NEAR(left, 0.4f, 0.02f);
  world.Seconds(3.0);
  EXPECT_EQ(UIRevive::Instance->fill(), left);
  EXPECT_EQ(AfterMatchRuns(), 1);
  EXPECT_EQ(Page(), "GameOverPage");
}

TEST_F(RewardsTest, TheRingsVideoRevivesAndTheOfferStopsWhileTheSceneReloads) {
  VideoReady();
  PlayToTheEnd();
  // Late in the offer, so it would run out during the curtain's fade.
  world.Seconds(4.6 - (1.0 - UIRevive::Instance->fill()) * UIRevive::OFFER_SECONDS);
  ASSERT_TRUE(Click("Skip"));
  fake->Reward();
  fake->Close();
  world.Seconds(0.5);
  EXPECT_EQ(AfterMatchRuns(), 0);
  world.Seconds(1.5);
  EXPECT_EQ(Page(), "GamePlayPage");
  EXPECT_EQ(Sent("revival_scene"), 1);
}

TEST_F(RewardsTest, AVideoClosedEarlyDoesNotReviveAndTheOfferEndsNormally) {
  VideoReady();
  PlayToTheEnd();
  ASSERT_TRUE(Click("Revive"));
  ASSERT_EQ(fake->current()->shows, 1);
  fake->Close();
  world.Seconds(6.0);
  EXPECT_FALSE(GlobalData::isReviveTaken);
  EXPECT_EQ(Sent("revival_scene"), 0);
  EXPECT_EQ(Page(), "GameOverPage");
  EXPECT_EQ(AfterMatchRuns(), 1);
}

TEST_F(RewardsTest, TheCoinPanelOffersAVideoOnlyWhenOneIsReadyAndAWatchedOneGivesFiftyCoins) {
  // No video yet: the panel opens from the C key without the button.
  Key("C");
  world.Seconds(0.5);
  IncentivePopUp& popUp = *IncentivePopUp::Instance;
  EXPECT_TRUE(popUp.IsOpen());
  EXPECT_TRUE(popUp.IsCoinPanelOpen());
  EXPECT_FALSE(popUp.IsWatchAdVisible());
  ASSERT_TRUE(Click("Cancel"));
  world.Seconds(0.5);
  EXPECT_FALSE(popUp.IsShown());

  VideoReady();
  // The menu's coin balance is the coin button.
  ASSERT_TRUE(Click("PurchasePopUp"));
  world.Seconds(0.5);
  ASSERT_TRUE(popUp.IsWatchAdVisible());
  ASSERT_TRUE(Click("WatchAd"));
  // Reported when asked for, before the outcome.
  EXPECT_EQ(Sent("coin_video_offered_from_purchase_page"), 1);
  fake->Reward();
  fake->Close();
  EXPECT_EQ(Coins(), 50);
  // The confirmation replaces the coin panel.
  world.Seconds(0.5);
  EXPECT_FALSE(popUp.IsCoinPanelOpen());
  EXPECT_TRUE(popUp.popUpBox->activeSelf());
  EXPECT_EQ(popUp.details->text, "50 COINS!");
  EXPECT_EQ(popUp.buttonTextValue->text, "OK");
  ASSERT_TRUE(Click("ButtonAction"));
  world.Seconds(0.5);
  EXPECT_FALSE(popUp.IsShown());

  // Closed early: nothing, and no confirmation.
  fake->FinishLoad(true);
  Key("C");
  world.Seconds(0.5);
  ASSERT_TRUE(Click("WatchAd"));
  fake->Close();
  world.Seconds(0.5);
  EXPECT_EQ(Coins(), 50);
  EXPECT_TRUE(popUp.IsCoinPanelOpen());
  EXPECT_EQ(Sent("coin_video_offered_from_purchase_page"), 2);
}

TEST_F(RewardsTest, BackWhileTheCoinPanelIsOpenClosesThePopUpAndNothingBelowIt) {
  Key("C");
  world.Seconds(0.5);
  IncentivePopUp& popUp = *IncentivePopUp::Instance;
  ASSERT_TRUE(popUp.IsOpen());
  Key("Escape");
  EXPECT_TRUE(popUp.IsOpen());  // closing: open until the canvas goes off
  world.Seconds(0.3);
  EXPECT_TRUE(popUp.canvas->gameObject().activeSelf());
  world.Seconds(0.2);
  EXPECT_FALSE(popUp.canvas->gameObject().activeSelf());
  EXPECT_FALSE(popUp.IsOpen());
  // The back key went to the pop-up, not to the exit dialog.
  EXPECT_FALSE(world.engine().quitRequested());
  EXPECT_EQ(Page(), "MenuPage");
}

TEST_F(RewardsTest, AMessageBoxCallbackRunsOnceAfterTheCloseAndNotAgainFromTheCoinPanel) {
  IncentivePopUp& popUp = *IncentivePopUp::Instance;
  int calls = 0;
  popUp.Open("25 COINS!", "", false, [&](bool) { ++calls; });
  world.Seconds(0.5);
  EXPECT_EQ(popUp.buttonTextValue->text, "OK");  // an empty label keeps the last one
  ASSERT_TRUE(Click("ButtonAction"));
  // Back during the closing neither restarts it nor loses the answer.
  Key("Escape");
  EXPECT_EQ(calls, 0);
  world.Seconds(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(popUp.IsShown());
  popUp.OpenCoinPopUp();
  world.Seconds(0.5);
  ASSERT_TRUE(Click("Cancel"));
  world.Seconds(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(world.engine().quitRequested());
}

TEST_F(RewardsTest, TheMatchDisplaysCoinButtonOpensTheCoinPanel) {
  ASSERT_TRUE(Click("Play"));
  world.Seconds(2.0);
  ASSERT_EQ(Page(), "GamePlayPage");
  ASSERT_TRUE(Click("PurchasePopUp"));
  world.Seconds(0.5);
  EXPECT_TRUE(IncentivePopUp::Instance->IsCoinPanelOpen());
}

TEST_F(HouseRewardsTest, AWatchedBreakRevivesTheMatchWithTheScoreKeptAndTheNextGameOverRunsItsStepsOnce) {
  ASSERT_TRUE(HouseBreak::Instance);
  HouseBreak& house = *HouseBreak::Instance;
  house.clipSeconds = 2.0f;
  world.Seconds(1.0);
  ASSERT_TRUE(AdService::IsVideoAvailable());
  PlayToTheEnd();
  ScoreManager::score = 57.3;
  ASSERT_TRUE(ReviveOpen());
  ASSERT_TRUE(Click("Revive"));
  ASSERT_TRUE(house.IsShowing());
  EXPECT_STREQ(AdService::StateName(), "showing");
  // The game behind stands still: game time, the offer's ring, the music.
  const double time = Time::time;
  const float fill = UIRevive::Instance->fill();
  world.Seconds(1.0);
  EXPECT_EQ(Time::time, time);
  EXPECT_EQ(UIRevive::Instance->fill(), fill);
  // The reward at the end, the close a moment later by itself.
  world.Seconds(1.2);
  EXPECT_TRUE(GlobalData::isReviveTaken);
  EXPECT_TRUE(house.IsShowing());
  world.Seconds(HouseBreak::AUTO_CLOSE_SECONDS);
  EXPECT_FALSE(house.IsShowing());
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(AdService::IsVideoAvailable());  // a fresh load is building
  world.Seconds(2.0);
  EXPECT_EQ(Page(), "GamePlayPage");
  EXPECT_EQ(ScoreManager::score, 57.3);
  EXPECT_EQ(Sent("revival_scene"), 1);

  // The revived match ends; its offer runs out untouched.
  PlayToTheEnd(false);
  ASSERT_TRUE(ReviveOpen());
  world.Seconds(6.0);
  EXPECT_FALSE(ReviveOpen());
  EXPECT_EQ(AfterMatchRuns(), 1);
}

TEST_F(HouseRewardsTest, TheBackKeyClosesTheBreakWithoutRewardAndTheGameResumesWhereItWas) {
  HouseBreak& house = *HouseBreak::Instance;
  world.Seconds(1.0);
  Key("C");
  world.Seconds(0.5);
  ASSERT_TRUE(Click("WatchAd"));
  ASSERT_TRUE(house.IsShowing());
  ASSERT_TRUE(SoundManager::Instance->menuBG->isPaused());
  world.Seconds(3.0);
  Key("Escape");
  EXPECT_FALSE(house.IsShowing());
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(SoundManager::Instance->menuBG->isPlaying());
  EXPECT_EQ(Time::timeScale, 1.0f);
  // That back key was the break's: the coin panel is still open, and no
  // exit dialog came.
  world.Seconds(0.5);
  EXPECT_TRUE(IncentivePopUp::Instance->IsCoinPanelOpen());
  EXPECT_FALSE(IncentivePopUp::Instance->popUpBox->activeSelf());
}

}  // namespace
