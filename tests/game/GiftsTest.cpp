// The gift panels on the shipped store: the free gift from the menu's gift
// button and the character gift from the game-over unlock offer. Fixed
// frame time, a seeded run, the injected wall clock, fake analytics and a
// fake video provider with no video.
#include <gtest/gtest.h>

#include <string>

#include <sqlite3.h>

#include "engine/core/Transform.h"
#include "engine/core/WallClock.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "game/economy/IncentiveService.h"
#include "game/economy/PurchaseManager.h"
#include "game/economy/StoreManager.h"
#include "game/match/GameController.h"
#include "game/match/ScoreManager.h"
#include "game/screens/UICharacterGift.h"
#include "game/screens/UIFreeGift.h"
#include "game/screens/UIGameOver.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "tests/game/StoreFixture.h"

namespace {
using namespace tr;
constexpr const char* COINS = StoreManager::DEFAULT_VIRTUAL_CURENCY;
constexpr DateTime kMorning{2026, 6, 1, 9, 0, 0};

class GiftsTest : public store_test::StoreTest {
 protected:
  GiftsTest() : StoreTest({.ui = true, .physics = true, .navigation = true, .animation = true}, 5) {
    auto social = std::make_unique<FakeSocialEvents>();
    social->initialized = true;
    AnalyticsService::Install(std::move(social), std::make_unique<FakeAnalytics>());
    AdService::Install(std::make_unique<FakeVideoAds>());
    WallClock::Set(kMorning);
    LoadStore(store_test::ShippedLayout());
  }
  ~GiftsTest() override {
    AdService::Uninstall();
    AnalyticsService::Uninstall();
  }

  static int Coins() { return StoreManager::GetBalance(COINS); }
  static std::string Stamp() { return Preferences::GetString(IncentiveService::DAILY_OFFER_TIME); }
  static bool CoinsShown() {
    return ScoreManager::Instance && ScoreManager::Instance->rubyParent &&
           ScoreManager::Instance->rubyParent->activeInHierarchy();
  }
  static int Owned() {
    int owned = 0;
    for (const CoinItem& item : StoreManager::instance->coinItems) owned += StoreManager::IsPurchased(item.id) ? 1 : 0;
    return owned;
  }
  UIFreeGift& OpenFreeGift() {
    world.Frame();
    if (!Click("OpenFreeGiftPanel") || !UIFreeGift::Instance) throw std::runtime_error("no free gift on the menu");
    return *UIFreeGift::Instance;
  }
  // A match played to its end (the clock cut short) with `coins` in hand.
  void PlayAMatch(int coins) {
    EXPECT_TRUE(Preferences::SetInt(COINS, coins));
    if (!Click("Play")) throw std::runtime_error("no Play");
    world.Seconds(2.0);
    GameController::Current()->seconds = 2.0f;
    world.Seconds(2.5);
    if (Page() != "GameOverPage") throw std::runtime_error("no game over");
  }
  // Then the unlock offer's character gift.
  UICharacterGift& OpenCharacterGift(int coins) {
    PlayAMatch(coins);
    if (!Click("UnlockItem") || !UICharacterGift::Instance) throw std::runtime_error("no character gift");
    return *UICharacterGift::Instance;
  }
  static void BreakCoinWrites() {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Preferences::path().string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER no_coins BEFORE INSERT ON preferences WHEN NEW.key = 'VIRTUAL_CURRENCY' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
};

// Two taps and a press of the dead close button while the box opens, the
// clock moving on in between: one reward, one stamp (of the first tap).
TEST_F(GiftsTest, TheFreeGiftGivesTwentyCoinsAndOneStampForADoubleTap) {
  UIFreeGift& gift = OpenFreeGift();
  EXPECT_FALSE(CoinsShown()) << "the coin balance hides while the panel is open";
  world.Seconds(0.5);
  EXPECT_EQ(gift.phase(), GiftPhase::Waiting);
  EXPECT_EQ(gift.UIGiftBoxHolder->transform().localPosition(), glm::vec3(0.0f));

  ASSERT_TRUE(Click("OpenGiftBox"));
  EXPECT_EQ(gift.phase(), GiftPhase::Opening);
  EXPECT_FALSE(gift.isToClose);
  WallClock::Advance(600);
  EXPECT_TRUE(Click("OpenGiftBox")) << "the box is still on screen while it opens";
  EXPECT_FALSE(Click("CloseGift")) << "the close button is hidden while the box opens";
  EXPECT_FALSE(gift.Close());
  EXPECT_TRUE(gift.gameObject().activeSelf());
  world.Seconds(1.2);

  EXPECT_EQ(gift.phase(), GiftPhase::Opened);
  EXPECT_EQ(Coins(), 20);
  EXPECT_EQ(gift.UIGiftValue->text, "20");
  EXPECT_TRUE(gift.UIGiftValue->gameObject().activeInHierarchy());
  EXPECT_EQ(Stamp(), "2026_6_1_9_0_0");
  EXPECT_FALSE(IncentiveService::IsToShowFirstTimeOffer());
  gift.OpenGiftBox();
  world.Seconds(1.2);
  EXPECT_EQ(Coins(), 20) << "an opened box gives nothing more";

  ASSERT_TRUE(Click("CloseGift"));
  EXPECT_FALSE(gift.gameObject().activeSelf());
  EXPECT_FALSE(UIFreeGift::Instance);
  EXPECT_TRUE(CoinsShown());
  EXPECT_FALSE(Click("OpenFreeGiftPanel")) << "the gift is not due again for six hours";
  WallClock::Set({2026, 6, 1, 14, 59, 0});
  Reload();
  EXPECT_FALSE(Click("OpenFreeGiftPanel")) << "a minute short of six hours";
  WallClock::Set({2026, 6, 1, 15, 0, 0});
  Reload();
  EXPECT_TRUE(Click("OpenFreeGiftPanel"));
}

// However the panel was left, it comes back with the box shut, dropping in
// from the same height.
TEST_F(GiftsTest, ReopeningTheFreeGiftRestartsTheArrivalFromTheTop) {
  UIFreeGift& gift = OpenFreeGift();
  // The drop starts at 530, and its first step is taken at once.
  const float firstY = 530.0f * (1.0f - kDt / 0.2f);
  EXPECT_FLOAT_EQ(gift.UIGiftBoxHolder->transform().localPosition().y, firstY);
  struct Case {
    const char* name;
    bool opened;
  };
  for (const Case c : {Case{"closed while waiting", false}, Case{"closed once opened", true}}) {
    SCOPED_TRACE(c.name);
    world.Seconds(0.5);
    if (c.opened) {
      ASSERT_TRUE(Click("OpenGiftBox"));
      world.Seconds(1.2);
    }
    ASSERT_TRUE(gift.Close());
    world.Frame();
    gift.gameObject().SetActive(true);
    EXPECT_EQ(gift.phase(), GiftPhase::Arriving);
    EXPECT_EQ(gift.UIGiftBoxHolder->transform().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(gift.UIGiftBoxHolder->transform().localPosition().y, firstY);
    EXPECT_TRUE(gift.UIGiftBox->activeSelf());
    EXPECT_FALSE(gift.UIGiftValue->gameObject().activeSelf());
    EXPECT_TRUE(gift.tutorial->activeSelf());
    world.Seconds(0.5);
    EXPECT_EQ(gift.UIGiftBoxHolder->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(gift.UIGiftBoxHolder->transform().localScale(), glm::vec3(1.0f, 1.0f, 0.0f));
  }
}

// A scene load that takes the open panel with it leaves the next scene's
// coin balance on show and the untaken gift on offer.
TEST_F(GiftsTest, ALoadWithThePanelOpenLeavesTheNextSceneWhole) {
  OpenFreeGift();
  world.Seconds(0.2);
  Reload();
  world.Frame();
  EXPECT_FALSE(UIFreeGift::Instance);
  EXPECT_TRUE(CoinsShown());
  EXPECT_TRUE(Click("OpenFreeGiftPanel")) << "the gift was not taken";
}

// The box holds a locked character at its price; opening buys exactly that
// one (a second tap buys nothing more), and closing makes it the choice.
TEST_F(GiftsTest, TheCharacterGiftGrantsOneLockedCharacterAndCloseChoosesIt) {
  PlayAMatch(300);
  EXPECT_TRUE(UIGameOver::Instance->freeGift->activeSelf())
      << "the menu's check stamped the clock, and the first gift is still on offer";
  ASSERT_TRUE(Click("UnlockItem"));
  ASSERT_TRUE(UICharacterGift::Instance);
  UICharacterGift& gift = *UICharacterGift::Instance;
  world.Seconds(0.5);
  const std::string id = gift.giftId();
  const CoinItem* item = StoreManager::Find(id);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(StoreManager::IsPurchased(id));
  EXPECT_EQ(gift.priceText->text, std::to_string(item->price));
  EXPECT_FALSE(CoinsShown());
  const int ownedBefore = Owned();

  ASSERT_TRUE(Click("OpenGiftBox"));
  EXPECT_FALSE(Click("UseCoins")) << "hidden once opening starts";
  gift.OpenGiftBox();
  EXPECT_FALSE(gift.Close());
  world.Seconds(1.6);
  EXPECT_EQ(gift.phase(), GiftPhase::Opened);
  EXPECT_TRUE(gift.isFinished);
  EXPECT_TRUE(StoreManager::IsPurchased(id));
  EXPECT_EQ(Owned(), ownedBefore + 1);
  EXPECT_EQ(Coins(), 300 - item->price);
  EXPECT_TRUE(gift.UICharacterShowCase->activeInHierarchy());
  EXPECT_EQ(Preferences::GetString(PurchaseManager::SKIN_PREFAB_KEY), "") << "chosen on close, not before";

  ASSERT_TRUE(Click("CloseGift"));
  EXPECT_EQ(Preferences::GetString(PurchaseManager::SKIN_PREFAB_KEY), id) << "the next match dresses the player in it";
  EXPECT_TRUE(CoinsShown());
  EXPECT_FALSE(UIGameOver::Instance->unlockItem->activeSelf()) << "the offer is taken";
  EXPECT_EQ(Sent("character_unlocked"), 1);
}

// A purchase the wallet refuses or cannot store grants nothing, takes
// nothing, says why, and leaves the panel closable.
TEST_F(GiftsTest, AFailedCharacterPurchaseGrantsNothing) {
  struct Case {
    const char* name;
    bool brokenStore;
    int coinsAtTap;
    const char* says;
  };
  const Case cases[] = {{"the store cannot be written", true, 300, UICharacterGift::NOT_SAVED},
                        {"too few coins by the tap", false, 10, UICharacterGift::NOT_ENOUGH_COINS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UICharacterGift& gift = OpenCharacterGift(300);
    world.Seconds(0.5);
    const int ownedBefore = Owned();
    ASSERT_TRUE(Preferences::SetInt(COINS, c.coinsAtTap));
    if (c.brokenStore) BreakCoinWrites();
    ASSERT_TRUE(Click("OpenGiftBox"));
    world.Seconds(1.6);
    EXPECT_EQ(gift.phase(), GiftPhase::Waiting);
    EXPECT_FALSE(gift.info);
    EXPECT_EQ(Owned(), ownedBefore);
    EXPECT_EQ(Coins(), c.coinsAtTap);
    EXPECT_TRUE(gift.notice->gameObject().activeInHierarchy());
    EXPECT_EQ(gift.notice->text, c.says);
    ASSERT_TRUE(Click("CloseGift"));
    EXPECT_FALSE(UICharacterGift::Instance);
    EXPECT_EQ(Preferences::GetString(PurchaseManager::SKIN_PREFAB_KEY), "");
    if (c.brokenStore) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(Preferences::path().string().c_str(), &db), SQLITE_OK);
      sqlite3_exec(db, "DROP TRIGGER no_coins", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      ASSERT_TRUE(Click("Home"));
      world.Seconds(2.0);
    }
  }
}

}  // namespace
