// The timed offers on the test world's injected wall clock and a fresh
// preferences store: the date stamp they store, the free gift's clock, the
// game-over page's offers and their slide-ins, and the rating prompt within
// a run and across runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Application.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "game/economy/IncentiveService.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/GameManager.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/game_flow/PopUp.h"
#include "game/game_flow/RateService.h"
#include "game/screens/UIButton.h"
#include "game/screens/UIGameOver.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/Settings.h"
#include "game/utilities/DateStamp.h"
#include "tests/game/StoreFixture.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

// The fields run from year to second, joined by underscores. Format and Parse have to agree,
// because a stamp is stored as text and later compared as a time.
TEST(DateStampTest, WritesSixUnpaddedFieldsAndReadsThemBack) {
  const DateTime newYear{2027, 1, 1, 9, 5, 3};
  EXPECT_EQ(DateStamp::Format(newYear), "2027_1_1_9_5_3");
  EXPECT_EQ(DateStamp::Parse("2027_1_1_9_5_3"), newYear);
  EXPECT_EQ(DateStamp::Format({2026, 3, 7, 14, 5, 9}), "2026_3_7_14_5_9");
  EXPECT_EQ(DateStamp::Format({2026, 12, 31, 23, 59, 59}), "2026_12_31_23_59_59");
  // Padding written by hand still reads.
  EXPECT_EQ(DateStamp::Parse("2027_01_01_09_05_03"), newYear);
}

TEST(DateStampTest, RefusesTextThatIsNotSixFieldsOfARealTime) {
  // The rows cover a wrong number of fields, empty fields at either end, other separators, signs
  // and spaces, values outside the calendar or the clock (30 February, hour 24, second 60), a year
  // before 1970 and a number too large for 32 bits. Each gives nullopt; no value is clamped or
  // rolled over.
  for (const char* text : {"", "2026_3_7_14_5", "2026_3_7_14_5_9_1", "2026_3_7_14_5_", "_2026_3_7_14_5_9",
                           "2026-3-7-14-5-9", "2026_3_7_14_5_x", "2026_-3_7_14_5_9", "2026_+3_7_14_5_9",
                           "2026_3_7_14_5_ 9", "2026_13_7_14_5_9", "2026_2_30_14_5_9", "2026_3_7_24_5_9",
                           "2026_3_7_14_60_9", "2026_3_7_14_5_60", "1969_3_7_14_5_9", "99999999999_3_7_14_5_9"})
    EXPECT_EQ(DateStamp::Parse(text), std::nullopt) << text;
}

class OfferClockTest : public ::testing::Test {
 protected:
  IncentiveService offers;  // the clock needs no scene
  test::TestWorld world;
  static constexpr DateTime kNow{2026, 5, 20, 12, 0, 0};
  // SetUp runs after the members are constructed, so this replaces the time that the test world
  // starts its clock with.
  void SetUp() override { WallClock::Set(kNow); }
  // Subtracting in seconds lets the clock's conversion handle hours and days: 6 * 3600 gives
  // 2026_5_20_6_0_0, and 30 * 3600 lands on the previous day. A negative argument puts the stamp
  // in the future, so -3600 gives 13:00.
  static void StampAgo(std::int64_t seconds) {
    Preferences::SetString(IncentiveService::DAILY_OFFER_TIME,
                           DateStamp::Format(WallClock::FromSeconds(WallClock::ToSeconds(kNow) - seconds)));
  }
};

TEST_F(OfferClockTest, AFreshInstallIsStampedAndStillOffersTheFirstGift) {
  // With nothing stored, the check itself writes the current time and answers no. The first gift
  // hangs on a separate flag, which is why it is still on offer.
  EXPECT_FALSE(offers.IsToShowDailyOffer());
  EXPECT_EQ(Preferences::GetString(IncentiveService::DAILY_OFFER_TIME), "2026_5_20_12_0_0");
  EXPECT_TRUE(IncentiveService::IsToShowFirstTimeOffer());
  // Taking the gift ends the first-time offer.
  IncentiveService::SaveCurrentTime(IncentiveService::DAILY_OFFER_TIME);
  // Two separate steps: the stamp above restarts the six hours, and this flag ends the first-time
  // offer. Without the flag the gift would stay on offer whatever the stamp says.
  IncentiveService::SetFlagToFirstTimeOffer();
  EXPECT_FALSE(IncentiveService::IsToShowFirstTimeOffer());
  EXPECT_FALSE(offers.IsToShowDailyOffer());
}

TEST_F(OfferClockTest, TheGiftIsDueSixHoursAfterItsStamp) {
  struct Case {
    std::int64_t ago;
    bool due;
  };
  // The limit is inclusive and exact to the second: 21600 s is due and 21599 s is not. The whole
  // elapsed time counts, not the time of day, so 30 hours is due as well.
  for (const Case c : {Case{6 * 3600, true}, Case{6 * 3600 - 60, false}, Case{6 * 3600 - 1, false},
                       Case{30 * 3600, true}, Case{0, false},
                       // In the future (the clock was set back): due six hours after the stamp's time.
                       Case{-3600, false}, Case{-(6 * 3600), false}}) {
    StampAgo(c.ago);
    EXPECT_EQ(offers.IsToShowDailyOffer(), c.due) << c.ago << " s ago";
  }
}

TEST_F(OfferClockTest, AStoredTextThatIsNotAStampIsReplacedOnceAndLogged) {
  // An unreadable stamp is treated like a missing one: the answer is no and the current time is
  // written, so the gift falls due six hours from now.
  Preferences::SetString(IncentiveService::DAILY_OFFER_TIME, "yesterday");
  EXPECT_FALSE(offers.IsToShowDailyOffer());
  EXPECT_EQ(Preferences::GetString(IncentiveService::DAILY_OFFER_TIME), "2026_5_20_12_0_0");
  EXPECT_TRUE(world.LogContains("DAILY_OFFER_TIME is not a date stamp"));
  WallClock::Advance(6 * 3600);
  EXPECT_TRUE(offers.IsToShowDailyOffer());
}

TEST_F(OfferClockTest, SlideInsAlternateFromTheLeft) {
  // Each call flips a side kept in the service, so merely asking for a position changes what the
  // next box gets.
  EXPECT_EQ(offers.GetInitPosition().x, -400.0f);
  EXPECT_EQ(offers.GetInitPosition().x, 400.0f);
  EXPECT_EQ(offers.GetInitPosition().x, -400.0f);
}

}  // namespace

// --- on the store: the game-over page's offers and the rating prompt -----------

namespace {

class GameOverOffersTest : public store_test::StoreTest {
 protected:
  // The real pages are needed for Click, and the animations for the slide-ins, the skip button's
  // delay and the dialog's opening.
  GameOverOffersTest() : StoreTest({.ui = true, .animation = true}) {
    auto social = std::make_unique<FakeSocialEvents>();
    social->initialized = true;
    AnalyticsService::Install(std::move(social), std::make_unique<FakeAnalytics>());
    auto fakeAds = std::make_unique<FakeVideoAds>();
    // Install takes ownership of the fake, so a plain pointer is kept for driving it. It must not
    // be used after Uninstall.
    ads = fakeAds.get();
    AdService::Install(std::move(fakeAds));
    // The opener is process-wide and captures this fixture, so the destructor has to clear it.
    // Links are recorded here instead of reaching a browser.
    Application::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // A changed copy of the current settings. `shipped` is a member initialised before this body
    // runs, so it still holds the unchanged ones for the destructor to restore.
    GameSettings settings = GameSettings::Current();
    settings.storePageUrl = "https://store.example/trolley-rush";
    GameSettings::Set(settings);
    // Loaded last, so the scene comes up with the fake services and the store address already in
    // place.
    LoadStore(store_test::FixtureLayout("small_store.json"));
  }
  ~GameOverOffersTest() override {
    GameSettings::Set(shipped);
    Application::SetUrlOpener(nullptr);
    AdService::Uninstall();
    AnalyticsService::Uninstall();
  }

  void VideoReady() {
    // The fake has to finish initialising before a load can complete; after both steps a video
    // counts as available.
    ads->CompleteInit();
    ads->FinishLoad(true);
    ASSERT_TRUE(AdService::IsVideoAvailable());
  }
  // Ends a match on a fresh load of the scene (the services survive, as
  // after Home or Replay) and lets the page settle; with a video ready the
  // revive offer comes first and is skipped.
  void GameOver() {
    // The first game over uses the scene loaded by the constructor. Later ones reload it, which
    // gives a fresh page whose afterMatchRuns starts again from 0.
    if (games++ > 0) Reload();
    GameManager::DoGameOver();
    world.Frames(2);
    ASSERT_EQ(Page(), "GameOverPage");
    // A count of 0 means the revive offer is holding back the after-match steps. Without a video
    // they have already run by now and there is nothing to skip.
    if (UIGameOver::Instance->afterMatchRuns() == 0) {
      world.Seconds(2.2);  // the skip button comes after 2 s
      ASSERT_TRUE(Click("Close"));
    }
    // Covers the 0.3 s glide of the offer buttons and the 0.2 s that a dialog needs before IsOpen
    // is true.
    world.Seconds(0.5);
  }
  static bool Shown(const Ref<GameObject>& box) { return box && box->activeSelf(); }
  static bool DialogOpen() { return PopUp::Instance && PopUp::Instance->IsOpen(); }
  static std::string DialogText() { return PopUp::Instance->details->text; }

  const GameSettings shipped = GameSettings::Current();
  FakeVideoAds* ads = nullptr;
  std::vector<std::string> opened;
  int games = 0;
};

TEST_F(GameOverOffersTest, AllThreeOffersSlideInFromAlternateSidesAcrossGameOvers) {
  Preferences::SetInt(StoreManager::DEFAULT_VIRTUAL_CURENCY, 150);  // a locked character can be bought
  VideoReady();
  GameOver();
  UIGameOver& page = *UIGameOver::Instance;
  EXPECT_EQ(page.afterMatchRuns(), 1) << "the revive offer handed over once";
  ASSERT_TRUE(Shown(page.watchAd) && Shown(page.freeGift) && Shown(page.unlockItem));
  // One entry for each box, in the order video, gift, unlock, holding the x it slid in from. An
  // entry is empty when its box was not offered.
  const auto& from = IncentiveService::Instance->slideFrom();
  EXPECT_EQ(from[0], -400.0f);
  EXPECT_EQ(from[1], 400.0f);
  EXPECT_EQ(from[2], -400.0f);
  // The buttons have glided home in 0.3 s, and the shown boxes do not overlap.
  for (const Ref<GameObject>& button : {page.watchAdButton, page.freeGiftButton, page.unlockItemButton})
    EXPECT_EQ(button->transform().localPosition(), glm::vec3(0.0f));
  EXPECT_LT(page.watchAd->transform().localPosition().x, page.freeGift->transform().localPosition().x);
  EXPECT_LT(page.freeGift->transform().localPosition().x, page.unlockItem->transform().localPosition().x);
  for (const char* event : {AnalyticsService::COIN_VIDEO_OFFERED_FROM_GAMEOVER, AnalyticsService::FREE_GIFT_OFFERED,
                            AnalyticsService::CHARACTER_UNLOCK_OFFERED})
    EXPECT_EQ(Sent(event), 1) << event;
  // A taken offer leaves no gap: the two left close up around the centre.
  ASSERT_TRUE(Click("FreeGift"));
  EXPECT_FALSE(Shown(page.freeGift));
  // With two boxes left, equal distances on either side of 0 mean that the row was centred again
  // after the gift box went.
  EXPECT_FLOAT_EQ(page.watchAd->transform().localPosition().x, -page.unlockItem->transform().localPosition().x);
  EXPECT_LT(page.watchAd->transform().localPosition().x, 0.0f);

  GameOver();
  // The first game over used up -400, 400 and -400, so the next side is 400. The gift is no longer
  // offered and takes no side, which leaves -400 for the unlock box.
  EXPECT_EQ(IncentiveService::Instance->slideFrom()[0], 400.0f) << "the side carries over to the next game over";
  EXPECT_FALSE(IncentiveService::Instance->slideFrom()[1]) << "the gift was taken";
  EXPECT_EQ(IncentiveService::Instance->slideFrom()[2], -400.0f);
}

TEST_F(GameOverOffersTest, WithoutAVideoOrEnoughCoinsOnlyTheFirstGiftIsOffered) {
  GameOver();
  const UIGameOver& page = *UIGameOver::Instance;
  EXPECT_FALSE(Shown(page.watchAd));
  EXPECT_FALSE(Shown(page.unlockItem));
  EXPECT_TRUE(Shown(page.freeGift));
  EXPECT_EQ(Sent(AnalyticsService::COIN_VIDEO_OFFERED_FROM_GAMEOVER), 0);
  EXPECT_EQ(Sent(AnalyticsService::CHARACTER_UNLOCK_OFFERED), 0);
  EXPECT_EQ(IncentiveService::Instance->slideFrom()[1], -400.0f) << "the only box takes the first side";
  // The game over has started the gift's clock at the test world's opening time, although the gift
  // was not taken.
  EXPECT_EQ(Preferences::GetString(IncentiveService::DAILY_OFFER_TIME), "2026_1_1_12_0_0");

  // Not taken, the first gift stays on offer.
  GameOver();
  EXPECT_TRUE(Shown(UIGameOver::Instance->freeGift));
}

TEST_F(GameOverOffersTest, TakingTheGiftStampsItsClockAndEndsTheFirstTimeOffer) {
  GameOver();
  // Moves the clock off 12:00:00, so the stamp written on taking the gift (12:01:30) can be told
  // from the one written at the game over.
  WallClock::Advance(90);
  ASSERT_TRUE(Click("FreeGift"));
  EXPECT_EQ(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY), UIButton::FREE_GIFT_COINS);
  EXPECT_FALSE(Shown(UIGameOver::Instance->freeGift));
  EXPECT_EQ(IncentivePopUp::Instance->details->text, "25 COINS!");
  EXPECT_EQ(Preferences::GetString(IncentiveService::DAILY_OFFER_TIME), "2026_1_1_12_1_30");
  EXPECT_FALSE(IncentiveService::IsToShowFirstTimeOffer());
  // No time has passed since the gift was taken, so neither the six-hour clock nor the first-time
  // flag can bring it back.
  GameOver();
  EXPECT_FALSE(Shown(UIGameOver::Instance->freeGift));
}

TEST_F(GameOverOffersTest, ThePromptSkipsTheRunsFirstTwoGameOversThenComesEveryFourHoursUntilYes) {
  // The first game over is merely counted, without a stamp. The second finds no stamp and writes
  // 12:00, and the third, four hours later, is the first that can prompt.
  GameOver();
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(Preferences::GetString(RateService::DAILY_RATE_TIME), "");
  GameOver();
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(Preferences::GetString(RateService::DAILY_RATE_TIME), "2026_1_1_12_0_0") << "the second one stamps";
  WallClock::Advance(4 * 3600);
  GameOver();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogText(), RateService::RATE_MESSAGE);
  EXPECT_EQ(PopUp::Instance->submitTextValue->text, "YES");
  EXPECT_EQ(PopUp::Instance->cancelTextValue->text, "NO");
  // The stamp moves when the prompt is shown, before it is answered, so the next four hours run
  // from 16:00.
  EXPECT_EQ(Preferences::GetString(RateService::DAILY_RATE_TIME), "2026_1_1_16_0_0");

  ASSERT_TRUE(Click("Cancel"));
  world.Seconds(0.5);
  EXPECT_FALSE(DialogOpen());
  EXPECT_TRUE(opened.empty());
  // 19:59 is one minute short. That game over must not move the stamp, or the one at 20:00 would
  // not be due either.
  WallClock::Advance(4 * 3600 - 60);
  GameOver();
  EXPECT_FALSE(DialogOpen()) << "3 h 59 min after NO";
  WallClock::Advance(60);
  GameOver();
  ASSERT_TRUE(DialogOpen()) << "4 h after NO";

  ASSERT_TRUE(Click("Submit"));
  // The YES callback runs once the dialog has closed, so the rated flag and the opened link are
  // checked after this wait.
  world.Seconds(0.5);
  EXPECT_TRUE(RateService::IsAlreadyRated());
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/trolley-rush"});
  // Far beyond the four hours, so the rated flag is what keeps the prompt away here.
  WallClock::Advance(30 * 24 * 3600);
  GameOver();
  EXPECT_FALSE(DialogOpen());
}

TEST_F(GameOverOffersTest, TheAfterMatchStepsRunOncePerPageAlsoWhenTheReviveOfferEndsByItself) {
  Preferences::SetString(RateService::DAILY_RATE_TIME, "2025_12_31_0_0_0");  // due
  // The count is static, so a test can set it directly. From 1, this game over becomes the second
  // and may prompt, as the stamp is 36 hours old.
  RateService::RATE_SHOW_COUNT = 1;  // not the run's first game over
  VideoReady();
  // The steps of GameOver() are written out because the helper would click the revive offer away,
  // and here it has to run out by itself.
  if (games++ > 0) Reload();
  GameManager::DoGameOver();
  world.Frames(2);
  ASSERT_EQ(UIGameOver::Instance->afterMatchRuns(), 0) << "the revive offer runs first";
  EXPECT_FALSE(Shown(UIGameOver::Instance->freeGift));
  world.Seconds(6.0);
  EXPECT_EQ(UIGameOver::Instance->afterMatchRuns(), 1);
  EXPECT_EQ(RateService::RATE_SHOW_COUNT, 2);
  EXPECT_TRUE(DialogOpen());
  EXPECT_EQ(Sent(AnalyticsService::FREE_GIFT_OFFERED), 1);
  // A second call on the same page must not repeat the after-match steps; it would count another
  // game over towards the prompt and report the gift offer twice.
  UIGameOver::Instance->ShowGameOverMenu();
  EXPECT_EQ(RateService::RATE_SHOW_COUNT, 2);
  EXPECT_EQ(Sent(AnalyticsService::FREE_GIFT_OFFERED), 1);
}

TEST_F(GameOverOffersTest, TheRateAndNextLevelButtons) {
  // The button opens the store page directly, without the dialog, and leaves the rated flag unset,
  // so the prompt can still come later.
  UIButton::Rate();
  EXPECT_EQ(Sent(AnalyticsService::RATE_CLICKED), 1);
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/trolley-rush"});
  EXPECT_FALSE(RateService::IsAlreadyRated()) << "only the prompt's YES counts as rated";

  GameOver();
  UIButton::NextLevel();
  // Leaves time for the curtain to close, the scene to load and the curtain to lift again.
  world.Seconds(2.0);
  EXPECT_EQ(Page(), "MenuPage");
}

}  // namespace

// --- the rating prompt across restarts -------------------------------------------

namespace {

// A run of the game, as far as the prompt sees it: its service, created
// once, with the preferences opened from the data folder.
class RatingRunsTest : public ::testing::Test {
 protected:
  test::TestWorld world;
  RateService* rate = nullptr;

  // Stands for quitting and starting again: the service is made anew, and the preferences are
  // closed and reopened from the same folder, so what carries over is what was stored there.
  void Start() {
    if (rate != nullptr) world.scene().Destroy(rate->gameObject());
    // A destroyed object lasts until the end of the frame; this lets the old service go before the
    // new one is created.
    world.Frame();
    Preferences::Close();
    Preferences::Open(world.dataDir());
    rate = &world.scene().CreateGameObject("Services").AddComponent<RateService>();
  }
};

TEST_F(RatingRunsTest, EveryRunsFirstGameOverIsSkippedAndYesHoldsAcrossRuns) {
  Start();
  EXPECT_FALSE(rate->IsToShowDailyRating());
  EXPECT_FALSE(rate->IsToShowDailyRating()) << "stamps";
  WallClock::Advance(5 * 3600);
  EXPECT_TRUE(rate->IsToShowDailyRating());
  Start();
  EXPECT_FALSE(rate->IsToShowDailyRating()) << "a restart's first game over, even when due";
  // Still due although the clock has not moved since the last yes: the check writes a stamp when
  // there is none but does not renew one when it answers yes. That is left to showing the prompt.
  EXPECT_TRUE(rate->IsToShowDailyRating());
  RateService::SetFlagToRate();
  Start();
  WallClock::Advance(24 * 3600);
  EXPECT_FALSE(rate->IsToShowDailyRating());
  // The second call is the one that proves the point, since the first of a run is refused in any
  // case.
  EXPECT_FALSE(rate->IsToShowDailyRating());
}

TEST_F(RatingRunsTest, AStampInTheFutureOrOneThatIsNotAStampKeepsThePromptAway) {
  // For a stamp of 14:00 with the clock at 12:00, the prompt is due at 18:00, which is 6.0 hours
  // of waiting; 5.9 hours reaches 17:54. A stamp of 8:00:00 is exactly four hours old and due, and
  // 8:00:01 is one second short. The text with three fields counts as no stamp, so the check after
  // the wait writes one and answers no.
  struct Case {
    const char* stored;
    double waitHours;
    bool due;
  };
  // The clock stands at 2026-01-01 12:00.
  for (const Case c : {Case{"2026_1_1_14_0_0", 5.9, false}, Case{"2026_1_1_14_0_0", 6.0, true},
                       Case{"2026_1_1_8_0_0", 0.0, true}, Case{"2026_1_1_8_0_1", 0.0, false},
                       Case{"2026_1_1", 10.0, false}}) {
    Start();
    // The previous row moved the clock on, so each row sets it back before storing its own stamp.
    WallClock::Set({2026, 1, 1, 12, 0, 0});
    Preferences::SetString(RateService::DAILY_RATE_TIME, c.stored);
    (void)rate->IsToShowDailyRating();  // the run's first
    WallClock::Advance(c.waitHours * 3600);
    EXPECT_EQ(rate->IsToShowDailyRating(), c.due) << c.stored << " after " << c.waitHours << " h";
  }
}

TEST_F(RatingRunsTest, TheDebugSettingCountsSeconds) {
  Start();
  // Set after Start, which creates a new component. With debug on, the interval is four seconds
  // instead of four hours: the second check stamps, 3 s later it is too early and at 4 s it is
  // due.
  rate->debug = true;
  (void)rate->IsToShowDailyRating();
  EXPECT_FALSE(rate->IsToShowDailyRating());
  WallClock::Advance(3);
  EXPECT_FALSE(rate->IsToShowDailyRating());
  WallClock::Advance(1);
  EXPECT_TRUE(rate->IsToShowDailyRating());
}

}  // namespace
