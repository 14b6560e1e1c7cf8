// The offer schedule's clock and the date stamp the timed offers store,
// on the test world's injected wall clock and a fresh preferences store.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/WallClock.h"
#include "engine/storage/Preferences.h"
#include "game/economy/IncentiveService.h"
#include "game/utilities/DateStamp.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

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
  void SetUp() override { WallClock::Set(kNow); }
  static void StampAgo(std::int64_t seconds) {
    Preferences::SetString(IncentiveService::DAILY_OFFER_TIME,
                           DateStamp::Format(WallClock::FromSeconds(WallClock::ToSeconds(kNow) - seconds)));
  }
};

TEST_F(OfferClockTest, AFreshInstallIsStampedAndStillOffersTheFirstGift) {
  EXPECT_FALSE(offers.IsToShowDailyOffer());
  EXPECT_EQ(Preferences::GetString(IncentiveService::DAILY_OFFER_TIME), "2026_5_20_12_0_0");
  EXPECT_TRUE(IncentiveService::IsToShowFirstTimeOffer());
  // Taking the gift ends the first-time offer.
  IncentiveService::SaveCurrentTime(IncentiveService::DAILY_OFFER_TIME);
  IncentiveService::SetFlagToFirstTimeOffer();
  EXPECT_FALSE(IncentiveService::IsToShowFirstTimeOffer());
  EXPECT_FALSE(offers.IsToShowDailyOffer());
}

TEST_F(OfferClockTest, TheGiftIsDueSixHoursAfterItsStamp) {
  struct Case {
    std::int64_t ago;
    bool due;
  };
  for (const Case c : {Case{6 * 3600, true}, Case{6 * 3600 - 60, false}, Case{6 * 3600 - 1, false},
                       Case{30 * 3600, true}, Case{0, false},
                       // In the future (the clock was set back): due six hours after the stamp's time.
                       Case{-3600, false}, Case{-(6 * 3600), false}}) {
    StampAgo(c.ago);
    EXPECT_EQ(offers.IsToShowDailyOffer(), c.due) << c.ago << " s ago";
  }
}

TEST_F(OfferClockTest, AStoredTextThatIsNotAStampIsReplacedOnceAndLogged) {
  Preferences::SetString(IncentiveService::DAILY_OFFER_TIME, "yesterday");
  EXPECT_FALSE(offers.IsToShowDailyOffer());
  EXPECT_EQ(Preferences::GetString(IncentiveService::DAILY_OFFER_TIME), "2026_5_20_12_0_0");
  EXPECT_TRUE(world.LogContains("DAILY_OFFER_TIME is not a date stamp"));
  WallClock::Advance(6 * 3600);
  EXPECT_TRUE(offers.IsToShowDailyOffer());
}

TEST_F(OfferClockTest, SlideInsAlternateFromTheLeft) {
  EXPECT_EQ(offers.GetInitPosition().x, -400.0f);
  EXPECT_EQ(offers.GetInitPosition().x, 400.0f);
  EXPECT_EQ(offers.GetInitPosition().x, -400.0f);
}

}  // namespace
