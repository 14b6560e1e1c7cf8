// Game services: sign-in bookkeeping and the screens on the fake platform,
// the achievement thresholds, the local profile in SQLite, and the two
// pages on the real store reached from the menu's buttons.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/game_flow/Messages.h"
#include "game/game_flow/PopUp.h"
#include "game/match/ScoreManager.h"
#include "game/screens/UIGameServicesPages.h"
#include "game/services/AnalyticsService.h"
#include "game/services/Settings.h"
#include "game/services/SocialService.h"
#include "game/services/SocialState.h"
#include "tests/game/ServicesStoreTest.h"
#include "tests/support/TestWorld.h"

namespace {

// A SocialService on the fake platform, with the shipped ids and a best
// score of 57.
class SocialServiceTest : public ::testing::Test {
 protected:
  // Install() takes the ownership, so the raw pointer is taken before the move; the tests drive
  // the fake through it until the destructor's Uninstall().
  SocialServiceTest() {
    auto fake = std::make_unique<FakeGameServices>();
    platform = fake.get();
    SocialService::Install(std::move(fake));
  }
  // The installed platform is static and would pass into the next test. The destructor body runs
  // before the members go, so `world` still exists at this point.
  ~SocialServiceTest() override { SocialService::Uninstall(); }

  // A service as a start of the game makes it: created, then started.
  SocialService& Start() {
    // The ids and callbacks go in after AddComponent() and before the first frame, so the service
    // has them all when it starts and may sign in at once.
    SocialService& s = tr::CreateGameObject("Social").AddComponent<SocialService>();
    for (std::size_t i = 0; i < SocialService::THRESHOLDS.size(); ++i)
      s.ACHIEVEMENT_IDS[SocialService::THRESHOLDS[i]] = "ach" + std::to_string(SocialService::THRESHOLDS[i]);
    s.leaderboardId = "board";
    s.bestScore = [] { return 57; };
    // Read through `this` at each call, so a test can change the match score after the service has
    // started.
    s.matchScore = [this] { return matchScore; };
    s.onShowLeaderboard.Add([this] { ++leaderboards; });
    s.onShowAchievements.Add([this] { ++achievementScreens; });
    s.onNetworkFailure.Add([this] { ++failures; });
    world.Frame();
    return s;
  }
  // The next start: the old service gone, a new one made.
  SocialService& Restart(SocialService& old) {
    // `old` must not be used after this. The fake and the preferences outlive it: the signed-in
    // flag is reset by hand, as a new run begins signed out, while the stored sign-in state and
    // the call counters carry over.
    tr::Destroy(old.gameObject());
    world.Frame();
    platform->authenticated = false;
    return Start();
  }
  std::vector<std::int64_t> Reported() const {
    std::vector<std::int64_t> out;
    for (const auto& e : platform->scores) out.push_back(e.score);
    return out;
  }

  tr::test::TestWorld world;
  FakeGameServices* platform = nullptr;
  double matchScore = 0.0;
  int leaderboards = 0, achievementScreens = 0, failures = 0;
};

// The stored state reads 1 after a failed sign-in or a LogOut() and 0 after a success. With 1 the
// next start stays quiet and the first button press does the sign-in.
TEST_F(SocialServiceTest, FirstStartSignsInAndAFailureWaitsForTheButton) {
  SocialService& first = Start();
  ASSERT_EQ(platform->authenticateCalls, 1) << "no stored state: the first start signs in at once";
  platform->CompleteAuthenticate(false);
  EXPECT_EQ(tr::Preferences::GetInt(SocialService::IS_LOGGED_IN), 1);
  EXPECT_EQ(failures, 0) << "a failed automatic sign-in shows nothing";

  Restart(first);
  EXPECT_EQ(platform->authenticateCalls, 1) << "after a failure the next start does not try";
  SocialService::ShowLeaderBoard();
  ASSERT_EQ(platform->authenticateCalls, 2);
  EXPECT_EQ(leaderboards, 0) << "the board waits for the answer";
  platform->CompleteAuthenticate(true);
  EXPECT_EQ(tr::Preferences::GetInt(SocialService::IS_LOGGED_IN), 0);
  EXPECT_EQ(leaderboards, 1);
  EXPECT_EQ(Reported(), std::vector<std::int64_t>{57}) << "a fresh sign-in reports the best";

  SocialService::ShowLeaderBoard();
  EXPECT_EQ(platform->authenticateCalls, 2) << "signed in: the board opens without a sign-in";
  EXPECT_EQ(leaderboards, 2);
  EXPECT_EQ(Reported().size(), 1u) << "an authenticated Login reports nothing";
}

TEST_F(SocialServiceTest, TheButtonsOpenTheirScreenOrTheNetworkFailure) {
  // A stored 1 keeps Start() from signing in, so the request completed below is the one
  // ShowAchievement() made.
  tr::Preferences::SetInt(SocialService::IS_LOGGED_IN, 1);
  Start();
  SocialService::ShowAchievement();
  platform->CompleteAuthenticate(true);
  EXPECT_EQ(achievementScreens, 1);
  EXPECT_EQ(leaderboards, 0);

  SocialService::LogOut();
  EXPECT_EQ(tr::Preferences::GetInt(SocialService::IS_LOGGED_IN), 1);
  EXPECT_EQ(platform->signOuts, 1);
  SocialService::ShowAchievement();
  platform->CompleteAuthenticate(false);
  SocialService::ShowLeaderBoard();
  platform->CompleteAuthenticate(false);
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(achievementScreens, 1);
  EXPECT_EQ(leaderboards, 0);
  // The first sign-in reported the best score; without this the empty check below would find that
  // 57.
  platform->scores.clear();
  SocialService::SetScore(99);
  SocialService::UnlockAchievement("ach5");
  EXPECT_TRUE(platform->scores.empty()) << "reports are dropped while signed out";
  EXPECT_TRUE(platform->unlocked.empty());
}

TEST_F(SocialServiceTest, AchievementsUnlockAtExactThresholdsOrBySpending) {
  Start();
  platform->CompleteAuthenticate(true);
  // The two rules differ. UnlockAchievement() wants the cut score to equal a threshold: 75.9
  // becomes 75 and matches, 99.9 becomes 99 and does not. UnlockReachedAchievements() divides by
  // 20 and takes every threshold up to the result: 1500 / 20 = 75 reaches 5, 50 and 75, while
  // 19999 / 20 = 999.95 stops short of 1000.
  const struct {
    double score;
    std::vector<std::string> exact;    // UnlockAchievement(): the score cut to an integer
    std::vector<std::string> reached;  // at $20 a point
  } cases[] = {
      {75.0, {"ach75"}, {}},
      {75.9, {"ach75"}, {}},
      {76.0, {}, {}},
      {74.9, {}, {}},
      {99.9, {}, {}},
      {100.0, {"ach100"}, {"ach5"}},
      {1500.0, {}, {"ach5", "ach50", "ach75"}},
      {19999.0, {}, {"ach5", "ach50", "ach75", "ach100", "ach200", "ach500"}},
      {20000.0, {}, {"ach5", "ach50", "ach75", "ach100", "ach200", "ach500", "ach1000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    // The fake gathers unlocks across calls, so each rule starts from an empty list. The vectors
    // are compared in order, so the unlocks must come in rising thresholds.
    platform->unlocked.clear();
    matchScore = c.score;
    SocialService::UnlockAchievement();
    EXPECT_EQ(platform->unlocked, c.exact);
    platform->unlocked.clear();
    SocialService::UnlockReachedAchievements(c.score);
    EXPECT_EQ(platform->unlocked, c.reached);
  }
}

// The local profile on a temporary data folder.
TEST(LocalGameServicesTest, KeepsRankedBestsAndDatedAchievementsAcrossRuns) {
  tr::test::TestWorld world;
  tr::WallClock::Set({2026, 3, 4, 10, 20, 30});
  {
    // The first profile is destroyed at the end of this block, so what the second one reads came
    // from the data folder and not from memory.
    LocalGameServices local(world.dataDir());
    // Neither call leaves a trace: a kept 10 would make a third row on the board, and a kept 100%
    // would unlock "a".
    local.ReportScore("board", 10, "ignored while signed out");
    local.ReportProgress("a", 100.0);
    bool answer = false;
    // The local profile answers before Authenticate() returns, so no frame is needed.
    local.Authenticate([&](bool ok) { answer = ok; });
    ASSERT_TRUE(answer);
    // On "board" only 120 and 900 are kept: 0 does not beat an empty board, the second 900 only
    // ties, and 450 is lower. "other" has a best of its own.
    local.ReportScore("board", 0, "Ann");
    local.ReportScore("board", 120, "Ann");
    local.ReportScore("board", 900, "Bob'); DROP TABLE scores; --");
    local.ReportScore("other", 5000, "Ann");
    local.ReportScore("board", 900, "Ann");
    local.ReportScore("board", 450, "Ann");
    local.ReportProgress("a", 50.0);
    local.ReportProgress("b", 100.0);
  }
  // A later day, so the dates checked below can only be those stored with the reports.
  tr::WallClock::Set({2026, 3, 5, 0, 0, 0});
  LocalGameServices local(world.dataDir());
  const auto top = local.Top("board", 10);
  ASSERT_EQ(top.size(), 2u) << "only reports that beat the best are kept";
  EXPECT_EQ(top[0].name, "Bob'); DROP TABLE scores; --") << "names are values, never SQL";
  EXPECT_EQ(top[0].score, 900);
  EXPECT_EQ(top[0].date, "2026-03-04T10:20:30");
  // Both rows came from this profile, but only the best one is marked as its own.
  EXPECT_TRUE(top[0].self);
  EXPECT_EQ(top[1].score, 120);
  EXPECT_EQ(top[1].rank, 2);
  EXPECT_FALSE(top[1].self);
  EXPECT_EQ(local.Top("board", 1).size(), 1u);
  EXPECT_EQ(local.Top("other", 10).size(), 1u);
  ASSERT_TRUE(local.Own("board"));
  EXPECT_EQ(local.Own("board")->rank, 1);
  const auto states = local.Achievements({"a", "b"});
  ASSERT_EQ(states.size(), 2u);
  EXPECT_FALSE(states[0].unlocked) << "only complete progress unlocks";
  EXPECT_TRUE(states[1].unlocked);
  EXPECT_EQ(states[1].date, "2026-03-04T10:20:30");
}

// The pages on the shipped store, reached as a player reaches them.
class GameServicesStoreTest : public store_test::ServicesStoreTest {
 protected:
  nlohmann::ordered_json State() {
    nlohmann::ordered_json line;
    WriteServicesState(line);
    return line["services"];
  }
};

TEST_F(GameServicesStoreTest, TheLocalProfileSignsInAndItsPagesLeaveByTheBackAction) {
  tr::Preferences::SetInt(ScoreManager::BEST_SCORE_KEY, 0);
  LoadStore(store_test::ShippedLayout());
  ASSERT_NE(SocialService::services(), nullptr) << "the store installs the local profile";
  EXPECT_TRUE(State()["signedIn"]);
  // 1234.5 is reported as 1234, and at $20 a point it is worth 61.7 points, which reaches 5 and 50
  // but not 75.
  ScoreManager::score = 1234.5;
  ScoreManager::SetBestScore([](bool) {});
  SocialService::UnlockReachedAchievements(ScoreManager::score);

  Click("Leaderboard");
  ASSERT_TRUE(RunUntil([] { return Page() == "LeaderboardPage"; }, 3.0));
  world.Frames(2);
  auto rows = All<UILeaderboard>();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0]->rows->transform().children().size(), 1u);
  EXPECT_EQ(rows[0]->ownRank->text, "YOUR RANK: 1st  $1,234");
  const auto state = State();
  ASSERT_EQ(state["leaderboard"].size(), 1u);
  EXPECT_EQ(state["leaderboard"][0]["score"], 1234);
  EXPECT_EQ(state["achievements"], nlohmann::ordered_json({"spent_5", "spent_50"}));

  tr::Input::PushKeyDown("Escape");
  tr::Input::PushKeyUp("Escape");
  ASSERT_TRUE(RunUntil([] { return Page() == "MenuPage"; }, 3.0)) << "back leaves the board for the menu";
  world.Seconds(1.0);  // the curtain lifts

  Click("Achievements");
  ASSERT_TRUE(RunUntil([] { return Page() == "AchievementsPage"; }, 3.0));
  world.Frames(2);
  auto pages = All<UIAchievements>();
  ASSERT_EQ(pages.size(), 1u);
  // Locked achievements are listed too: seven rows, two of them unlocked by the spending above.
  EXPECT_EQ(pages[0]->summary->text, "2 OF 7 UNLOCKED");
  EXPECT_EQ(pages[0]->rows->transform().children().size(), 7u);
  world.Seconds(0.5);  // the loading panel lifts
  Click("Back");
  EXPECT_TRUE(RunUntil([] { return Page() == "MenuPage"; }, 3.0));
}

TEST_F(GameServicesStoreTest, AFailedSignInFromTheButtonOpensTheNetworkDialog) {
  auto fake = std::make_unique<FakeGameServices>();
  FakeGameServices* platform = fake.get();
  // Installed before the store loads, so the store runs on this fake instead of the local profile.
  SocialService::Install(std::move(fake));
  // With a stored 1 the load makes no sign-in, leaving the button's request as the one to fail.
  tr::Preferences::SetInt(SocialService::IS_LOGGED_IN, 1);
  LoadStore(store_test::ShippedLayout());
  EXPECT_EQ(platform->authenticateCalls, 0);
  Click("Leaderboard");
  platform->CompleteAuthenticate(false);
  world.Seconds(0.5);
  ASSERT_TRUE(PopUp::Instance);
  EXPECT_TRUE(PopUp::Instance->IsOpen());
  EXPECT_EQ(PopUp::Instance->details->text, Messages::there_was_a_problem_connecting_to_network);
  EXPECT_EQ(PopUp::Instance->cancelTextValue->text, "OK");
  EXPECT_FALSE(PopUp::Instance->submit->activeSelf());
  EXPECT_EQ(Page(), "MenuPage");
  EXPECT_FALSE(State()["signedIn"]);
  SocialService::Uninstall();
}

}  // namespace

namespace {

TEST(GameServicesSettingsTest, TheBackEndAndTheAchievementIdsAreChecked) {
  std::string shipped, error;
  {
    std::ifstream in(std::string(TR_SOURCE_DIR) + "/assets/settings.json");
    shipped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  GameSettings s;
  ASSERT_TRUE(GameSettings::Parse(shipped, "settings.json", s, error)) << error;
  EXPECT_EQ(s.gameServices, "local") << "the shipped game contacts no network";
  EXPECT_EQ(s.achievementIds[2], "spent_75");
  // The back end must be a known name given as a string. The id list must hold seven entries, one
  // for each threshold, and a single empty id or one with a line break spoils the whole list.
  const struct {
    const char* field;
    nlohmann::json value;
    bool accepted;
  } cases[] = {
      {"gameServices", "http", true},
      {"gameServices", "ftp", false},
      {"gameServices", 1, false},
      {"achievementIds", {"a", "b", "c", "d", "e", "f", "g"}, true},
      {"achievementIds", {"a", "b"}, false},
      {"achievementIds", {"a", "b", "c", "d", "e", "f", "g\n"}, false},
      {"achievementIds", {"a", "b", "c", "d", "e", "f", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    // Each case starts again from the shipped text, so the changed field is the only possible
    // reason for a refusal.
    nlohmann::json j = nlohmann::json::parse(shipped);
    j[c.field] = c.value;
    EXPECT_EQ(GameSettings::Parse(j.dump(), "settings.json", s, error), c.accepted);
    if (!c.accepted) {
      EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
  }
}

}  // namespace
