// The best score on the real preferences store and its leaderboard report.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "game/match/ScoreManager.h"
#include "game/services/SocialService.h"
#include "tests/support/TestWorld.h"

namespace {

// Drives the static score functions of ScoreManager against the preferences of a TestWorld, with a
// SocialService object that remembers the last reported score and the number of reports. A test
// sets the score, calls SetBestScore and then checks three results: the stored best, the report
// and the celebration callback. The score is static and outlives a test, so the fixture zeroes it
// on both sides. The world is declared first because the two objects are created in it.
class ScoreTest : public ::testing::Test {
 protected:
  ScoreTest() { ScoreManager::score = 0.0; }
  ~ScoreTest() override { ScoreManager::score = 0.0; }

  tr::test::TestWorld world;
  ScoreManager& manager = tr::CreateGameObject("Score").AddComponent<ScoreManager>();
  SocialService& social = tr::CreateGameObject("Social").AddComponent<SocialService>();
};

TEST_F(ScoreTest, NewBestIsStoredInWholeDollarsReportedAndCelebratedAboveFive) {
  const struct {
    const char* label;
    std::optional<int> stored;
    double score;
    std::optional<int> best;      // under "best_score_key" afterwards
    std::optional<int> reported;  // to the leaderboard
    bool celebrate;
  } cases[] = {
      {"first game", std::nullopt, 57.3, 57, 57, true},
      {"below five", std::nullopt, 4.9, 4, 4, false},
      {"equal", 120, 120.0, 120, std::nullopt, false},
      {"fraction over a truncated best", 123, 123.45, 123, 123, true},
      {"no checkout", std::nullopt, 0.0, std::nullopt, std::nullopt, false},
      {"lower", 80, 79.99, 80, std::nullopt, false},
  };
  // One fixture serves all rows, so the key, the last report and the counter are cleared for each.
  // The unrounded score is compared with the stored whole number: 123.45 beats 123, so 123 is
  // stored and reported again and the callback runs, while 120.0 against 120 does nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(tr::Preferences::DeleteKey(ScoreManager::BEST_SCORE_KEY));
    if (c.stored) tr::Preferences::SetInt(ScoreManager::BEST_SCORE_KEY, *c.stored);
    social.lastReportedScore.reset();
    social.reportCount = 0;
    ScoreManager::score = c.score;
    int celebrations = 0;
    ScoreManager::SetBestScore([&](bool value) {
      EXPECT_TRUE(value);
      ++celebrations;
    });
    EXPECT_EQ(tr::Preferences::HasKey(ScoreManager::BEST_SCORE_KEY), c.best.has_value());
    EXPECT_EQ(ScoreManager::GetBestScore(), c.best.value_or(0));
    EXPECT_EQ(social.lastReportedScore, c.reported);
    EXPECT_EQ(social.reportCount, c.reported ? 1 : 0);
    EXPECT_EQ(celebrations, c.celebrate ? 1 : 0);
  }
}

TEST_F(ScoreTest, SignedOutPlayerStillKeepsTheBestButTheLeaderboardHearsNothing) {
  // The stored flag runs against its name: with 1 the report is held back, with 0 it goes out. The
  // best is stored either way, and an empty callback is accepted.
  tr::Preferences::SetInt(SocialService::CS_IS_LOGGED_IN, 1);
  ScoreManager::score = 57.3;
  ScoreManager::SetBestScore({});
  EXPECT_EQ(ScoreManager::GetBestScore(), 57);
  EXPECT_FALSE(social.lastReportedScore);
  tr::Preferences::SetInt(SocialService::CS_IS_LOGGED_IN, 0);
  ScoreManager::score = 60.0;
  ScoreManager::SetBestScore({});
  EXPECT_EQ(social.lastReportedScore, 60);
}

TEST_F(ScoreTest, ScoreSurvivesTheManagerAndHugeScoresSaturate) {
  EXPECT_EQ(ScoreManager::Instance, &manager);
  // 1.0e12 does not fit an int, so the stored best stops at the largest 32-bit value. The manager
  // is destroyed first to show that the static functions work without an instance.
  ScoreManager::score = 1.0e12;
  tr::Destroy(manager.gameObject());
  world.Frame();
  EXPECT_FALSE(ScoreManager::Instance);
  ScoreManager::SetBestScore({});
  EXPECT_EQ(ScoreManager::GetBestScore(), 2147483647);
  ScoreManager::ResetScore();
  EXPECT_EQ(ScoreManager::score, 0.0);
}

}  // namespace
