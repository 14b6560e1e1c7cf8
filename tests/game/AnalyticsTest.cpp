// Analytics events before and after the social network's app events are
// initialised, across scene reloads, and the desktop event files.
#include <gtest/gtest.h>

#include <fstream>

#include "game/services/AnalyticsService.h"
#include "game/services/MainThreadQueue.h"
#include "tests/support/TestWorld.h"

namespace {

using V = std::vector<std::string>;

// Scene 0 is built by a function that creates the service, so loading the scene again gives a new
// service component while the installed fakes stay. This is how the tests act out a scene reload.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    auto s = std::make_unique<FakeSocialEvents>();
    auto a = std::make_unique<FakeAnalytics>();
    social = s.get();
    analytics = a.get();
    // Comes before the scene is loaded, so that the service finds the fakes when it starts. The
    // plain pointers are taken first because the moves empty the owning ones.
    AnalyticsService::Install(std::move(s), std::move(a));
    world.scene().RegisterBuilder(0, [](tr::Scene& sc) { sc.CreateGameObject("Services").AddComponent<AnalyticsService>(); });
    world.scene().LoadSceneImmediate(0);
  }
  ~AnalyticsTest() override { AnalyticsService::Uninstall(); }
  tr::test::TestWorld world;
  FakeSocialEvents* social = nullptr;
  FakeAnalytics* analytics = nullptr;
};

// An event sent too early is lost to the social network and not sent again later: its list begins
// with the game_start that the completed initialisation itself reports.
TEST_F(AnalyticsTest, EventsBeforeInitialisationReachOnlyTheGeneralService) {
  AnalyticsService::Report(AnalyticsService::MENU_SCENE);
  EXPECT_EQ(social->events, V{});
  EXPECT_EQ(analytics->events, V{"menu_scene"});
  social->CompleteInit(true);
  AnalyticsService::Report(AnalyticsService::GAME_PLAY_SCENE);
  EXPECT_EQ(social->events, (V{"game_start", "game_play_scene"}));
  EXPECT_EQ(analytics->events, (V{"menu_scene", "game_start", "game_play_scene"}));
  EXPECT_EQ(AnalyticsService::socialSent(), social->events);
  EXPECT_EQ(AnalyticsService::analyticsSent(), analytics->events);
  EXPECT_EQ(social->activations, 1);
}

TEST_F(AnalyticsTest, ReloadOnlyActivatesAndFailedInitSendsNothing) {
  social->CompleteInit(true);
  world.scene().LoadScene(0);
  world.Frame();
  // The new service finds the network initialised already: it activates it a second time but
  // neither initialises again nor repeats game_start.
  EXPECT_EQ(social->initCalls, 1);
  EXPECT_EQ(social->activations, 2);
  EXPECT_EQ(analytics->events, V{"game_start"});

  auto s = std::make_unique<FakeSocialEvents>();
  FakeSocialEvents* failing = s.get();
  // Replaces both fakes, so the fixture's two pointers must not be used from here on.
  AnalyticsService::Install(std::move(s), std::make_unique<FakeAnalytics>());
  world.scene().LoadScene(0);
  world.Frame();
  failing->CompleteInit(false);
  EXPECT_TRUE(world.LogContains("failed to initialise"));
  // Empty also because a new pair starts with new records; the game_start of the first half is not
  // carried over.
  EXPECT_EQ(AnalyticsService::analyticsSent(), V{});
}

TEST(AnalyticsFilesTest, DesktopServicesAppendStampedLinesUnlessOptedOut) {
  tr::test::TestWorld world;
  {
    DesktopAnalytics on(world.dataDir(), true);
    DesktopAnalytics off(world.dataDir() / "elsewhere", false);
    // The services live in an inner block, so they are destroyed before the file is read.
    on.LogEvent("menu_scene");
    on.LogEvent("game_play_scene");
    off.LogEvent("menu_scene");
  }
  std::ifstream in(world.dataDir() / "analytics-events.log");
  std::string a, b, c;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(a, "2026-01-01T12:00:00 menu_scene");
  EXPECT_EQ(b, "2026-01-01T12:00:00 game_play_scene");
  // A third line must not exist.
  EXPECT_FALSE(std::getline(in, c));
  // A service that is opted out does not even create its folder.
  EXPECT_FALSE(std::filesystem::exists(world.dataDir() / "elsewhere"));

  DesktopSocialEvents social(world.dataDir(), true);
  bool done = false;
  // The callback does not run inside Init: it waits in the main thread's queue, and the network
  // counts as initialised after the queue is drained.
  social.Init([&] { done = true; }, nullptr);
  EXPECT_FALSE(social.IsInitialized());
  MainThreadQueue::Drain();
  EXPECT_TRUE(done);
  EXPECT_TRUE(social.IsInitialized());
}

}  // namespace
