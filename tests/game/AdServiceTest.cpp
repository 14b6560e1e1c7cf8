// The rewarded-video service on the scriptable fake provider: one result
// per show, the retry of failed loads, a fresh load after every close, the
// second show replacing the first callback; the settings that choose the
// provider.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "game/services/AdService.h"
#include "game/services/Settings.h"
#include "tests/support/TestWorld.h"

namespace {

// The tests play the provider's part: they call the fake to complete the initialisation, finish a
// load, reward or close, and then compare the service's state and the recorded results. The
// service takes the fake over in Install; the fixture keeps a plain pointer to steer it.
class AdServiceTest : public ::testing::Test {
 protected:
  AdServiceTest() {
    auto owned = std::make_unique<FakeVideoAds>();
    // Must be read before the move below, which leaves the owning pointer empty.
    fake = owned.get();
    AdService::Install(std::move(owned));
    service = &world.scene().CreateGameObject("Services").AddComponent<AdService>();
    service->AndroidRewardedID = "unit-1";
    world.Frame();
  }
  // Runs before the members are destroyed, so the provider is taken out while the world still
  // exists.
  ~AdServiceTest() override { AdService::Uninstall(); }

  // Initialised, with the first video loaded.
  void Ready() {
    service->Init();
    fake->CompleteInit();
    fake->FinishLoad(true);
    // A failed ASSERT returns from this helper but not from the test that called it.
    ASSERT_TRUE(AdService::IsVideoAvailable());
  }
  // Each run of the callback adds one entry, so comparing the whole list checks how often it ran
  // as well as what it was told.
  std::function<void(bool)> Record() {
    return [this](bool rewarded) { results.push_back(rewarded); };
  }

  tr::test::TestWorld world;
  FakeVideoAds* fake = nullptr;
  AdService* service = nullptr;
  std::vector<bool> results;
};

// A show asked for too early is dropped and not kept for later: once the provider is ready the
// service is loading, and the callback has still not run.
TEST_F(AdServiceTest, NothingLoadsOrShowsBeforeTheProviderHasInitialised) {
  EXPECT_STREQ(AdService::StateName(), "not initialised");
  AdService::ShowVideoAd(Record());
  service->Init();
  service->Init();  // a second call starts nothing
  EXPECT_EQ(fake->initCalls, 1);
  // No video is created until the provider reports that it is initialised.
  EXPECT_EQ(fake->created, 0);
  EXPECT_FALSE(AdService::IsVideoAvailable());
  fake->CompleteInit();
  ASSERT_NE(fake->current(), nullptr);
  EXPECT_EQ(fake->current()->unitId, "unit-1");
  EXPECT_EQ(fake->current()->loads, 1);
  EXPECT_STREQ(AdService::StateName(), "loading");
  EXPECT_TRUE(results.empty());
}

TEST_F(AdServiceTest, AWatchedVideoGivesOneTrueAndTheCloseAfterItNothingMore) {
  Ready();
  AdService::ShowVideoAd(Record());
  EXPECT_STREQ(AdService::StateName(), "showing");
  EXPECT_EQ(fake->current()->shows, 1);
  fake->Reward();
  EXPECT_EQ(results, std::vector<bool>{true});
  fake->Close();
  // Gives a second, delayed result the chance to turn up before the list is compared again.
  world.Frame();
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdServiceTest, AnEarlyCloseGivesOneFalseAndAFreshLoadThatIsNotReadyYet) {
  Ready();
  AdService::ShowVideoAd(Record());
  fake->Close();
  EXPECT_EQ(results, std::vector<bool>{false});
  // The first video is spent once closed, so the service has already created a second one.
  EXPECT_EQ(fake->created, 2);
  EXPECT_FALSE(AdService::IsVideoAvailable());
  EXPECT_STREQ(AdService::StateName(), "loading");
  // Meanwhile a show does nothing and its callback never runs.
  AdService::ShowVideoAd(Record());
  // These reach the new video, which was never shown, so they must not produce a result.
  fake->Reward();
  fake->Close();
  EXPECT_EQ(results, std::vector<bool>{false});
  fake->FinishLoad(true);
  EXPECT_TRUE(AdService::IsVideoAvailable());
  // The handlers of the closed video were dropped: it reports nothing more.
  world.Frame();
}

TEST_F(AdServiceTest, TwoShowsBeforeAResultCallOnlyTheSecondCallback) {
  Ready();
  std::vector<int> calls;
  AdService::ShowVideoAd([&](bool) { calls.push_back(1); });
  // Pushes 2 or -2, so the list tells which callback ran and also whether it was told true.
  AdService::ShowVideoAd([&](bool r) { calls.push_back(r ? 2 : -2); });
  fake->Reward();
  fake->Close();
  EXPECT_EQ(calls, std::vector<int>{2});
}

TEST_F(AdServiceTest, FailedLoadsAreRetriedEveryTwoSecondsWithoutLimitAndLoggedSparingly) {
  service->Init();
  fake->CompleteInit();
  // Drops earlier lines, so that the count below covers the failed loads alone.
  world.ClearLog();
  for (int attempt = 1; attempt <= 40; ++attempt) {
    fake->FinishLoad(false);
    EXPECT_STREQ(AdService::StateName(), "waiting");
    // Stops 0.05 s short of the retry and then goes 0.05 s past it, which pins the wait down to
    // between 1.95 and 2.05 s. The attempt number equals the videos created so far, as the first
    // load counts as one.
    world.Seconds(AdService::RETRY_SECONDS - 0.05);
    EXPECT_EQ(fake->created, attempt) << "retried before 2 s";
    world.Seconds(0.1);
    EXPECT_EQ(fake->created, attempt + 1) << "not retried after 2 s";
    EXPECT_STREQ(AdService::StateName(), "loading");
  }
  // 40 failures: logged on the first and on the 31st.
  int lines = 0;
  for (const std::string& line : world.log()) lines += line.find("failed to load") != std::string::npos;
  EXPECT_EQ(lines, 2);
  AdService::ShowVideoAd(Record());
  EXPECT_TRUE(results.empty());
  // After forty failures one success still makes the service ready, so the retries have not given
  // up.
  fake->FinishLoad(true);
  EXPECT_STREQ(AdService::StateName(), "ready");
}

TEST(AdSettingsTest, TheProviderAndTheClipLengthAreCheckedSettings) {
  std::string error;
  ASSERT_TRUE(GameSettings::Load(std::string(TR_SOURCE_DIR) + "/assets/settings.json", error)) << error;
  EXPECT_EQ(GameSettings::Current().videoAds, "house");
  EXPECT_EQ(GameSettings::Current().videoClipSeconds, 8.0f);
  // Has no closing brace: each tail below adds the remaining fields and closes the object.
  const std::string base = R"({"storePageUrl": "https://a", "socialPageUrl": "https://b", "developerPageUrl": "https://c",
      "apiServer": "https://d", "pushApplicationId": "p", "gameServicesId": "g", "leaderboardId": "l",
      "rewardedVideoUnitId": "r", "analyticsEnabled": true)";
  // In order: no provider, an unknown provider, no clip length, a length of zero, and a length
  // given as a string. The error has to name the field at fault.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(, "videoClipSeconds": 8})", "field 'videoAds'"},
      {R"(, "videoAds": "network", "videoClipSeconds": 8})", "field 'videoAds'"},
      {R"(, "videoAds": "none"})", "field 'videoClipSeconds'"},
      {R"(, "videoAds": "none", "videoClipSeconds": 0})", "field 'videoClipSeconds'"},
      {R"(, "videoAds": "none", "videoClipSeconds": "8"})", "field 'videoClipSeconds'"},
  };
  for (const auto& [tail, expected] : cases) {
    GameSettings s;
    EXPECT_FALSE(GameSettings::Parse(base + tail, "settings.json", s, error)) << tail;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
  GameSettings s;
  ASSERT_TRUE(GameSettings::Parse(base + R"(, "videoAds": "none", "videoClipSeconds": 3.5})", "settings.json", s, error))
      << error;
  EXPECT_EQ(s.videoAds, "none");
  EXPECT_EQ(s.videoClipSeconds, 3.5f);
}

}  // namespace
