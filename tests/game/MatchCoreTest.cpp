// The match clock and spawning through real trigger events in a store
// built by the game's builder: products and coins taken by shoppers, the
// full trolley, the clock text, the warning banner, game over and the
// respawn passes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Haptics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/economy/StoreManager.h"
#include "game/match/MannequinView.h"
#include "game/match/OrganiseGameItems.h"
#include "game/match/Price.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIMessage.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/state/Layers.h"
#include "tests/game/MatchFixture.h"

namespace match_test {
namespace {

using ::testing::ElementsAre;

int Balance() { return StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY); }
// Counts the game-over reports in the analytics log instead of only looking for one, so a match
// end that is reported twice shows up as 2.
long GameOvers() {
  const auto& sent = AnalyticsService::analyticsSent();
  return std::count(sent.begin(), sent.end(), std::string(AnalyticsService::GAME_OVER_SCENE));
}
// The small store with its first coin spot only.
void OneCoinSpot(nlohmann::json& layout) { layout["coinSpots"].erase(1); }

// Hands out plain pointers in the controller's own order. The tests compare the result with whole
// vectors, so a changed order fails just as a missing product does.
std::vector<GameItem*> Available(const GameController& game) {
  std::vector<GameItem*> items;
  for (const auto& item : game.availableItems) items.push_back(item.get());
  return items;
}
// Works on its own copy of the list, so the caller's full list can be used again for the next
// comparison. The remaining products keep their order, which the comparison with Available needs.
std::vector<GameItem*> Without(std::vector<GameItem*> items, std::initializer_list<const GameItem*> taken) {
  std::erase_if(items, [&taken](GameItem* i) { return std::find(taken.begin(), taken.end(), i) != taken.end(); });
  return items;
}

TEST_F(MatchTest, PickTakesTheProductOffTheShelfIntoTheTrolley) {
  auto [me, ai] = Open();
  const std::vector<GameItem*> all = All<GameItem>();
  GameItem& cola = *Products()[0];
  GameItem& soap = *Products()[1];
  ASSERT_EQ(Available(game()), all) << "every product of the store";
  EXPECT_EQ(cola.gameObject().layer(), Layers::PRODUCTS);
  Place(cola, kStand);
  Place(soap, kStandAi);

  // The clock is set to a fixed moment before the touch, because the record of the taken product
  // is checked for exactly this time.
  const tr::DateTime at{2026, 1, 1, 12, 30, 15};
  tr::WallClock::Set(at);
  MoveTo(me, kStand);
  EXPECT_FALSE(cola.gameObject().activeSelf());
  EXPECT_EQ(Available(game()), Without(all, {&cola}));
  ASSERT_EQ(game().unavailableItems.size(), 1u);
  EXPECT_EQ(game().unavailableItems[0].item, &cola);
  EXPECT_EQ(game().unavailableItems[0].time, at);
  ASSERT_EQ(me.pickedItems.size(), 1u);
  const GamePurchasedItem& picked = me.pickedItems[0];
  EXPECT_EQ(me.trollyFill, 1);
  // One product in a trolley that is full at 100 gives 1 / 100 = 0.01.
  EXPECT_FLOAT_EQ(me.fillAmount, 0.01f);
  ASSERT_TRUE(picked.gameItem);
  EXPECT_TRUE(picked.gameItem->activeSelf()) << "one slot of the trolley shows the product";
  EXPECT_THAT(GameController::ITEM_NAMES, ::testing::Contains(picked.itemName));
  EXPECT_THAT(PopUpTexts(kPricePopUp), ElementsAre("$" + Price::Text(picked.price)));

  // A hidden product cannot be taken again.
  MoveTo(me, kAway);
  // The shopper leaves and comes back so that a new touch begins; staying on the spot would not
  // test a second pick.
  MoveTo(me, kStand);
  EXPECT_EQ(me.pickedItems.size(), 1u);

  // A computer shopper's pick fills its trolley without a pop-up.
  MoveTo(ai, kStandAi);
  // The count of pop-ups below stays at 1, the one from the player's own pick, which is how the
  // missing pop-up for the computer shopper is seen.
  EXPECT_EQ(ai.pickedItems.size(), 1u);
  EXPECT_EQ(ai.trollyFill, 1);
  EXPECT_EQ(Available(game()), Without(all, {&cola, &soap}));
  EXPECT_EQ(PopUpTexts(kPricePopUp).size(), 1u);
}

TEST_F(MatchTest, FullTrolleyLeavesTheProductAndOnlyThePlayerSeesTheMessage) {
  auto [me, ai] = Open();
  ShowMatchDisplay();
  GameItem& cola = *Products()[0];
  Place(cola, kStand);
  tr::GameObject& message = *UIMessage::Instance->emptyCartWarning;
  // 100 is a full trolley. Only the fill is set and no products are added, so pickedItems must
  // still be empty at the end.
  me.trollyFill = ai.trollyFill = 100;

  // The computer shopper has to go first, while the message is still hidden. After the player's
  // turn the message is up, and the check could no longer tell who caused it.
  MoveTo(ai, kStand);
  EXPECT_TRUE(cola.gameObject().activeSelf());
  EXPECT_FALSE(message.activeSelf()) << "computer shoppers get no message";
  EXPECT_EQ(ai.trollyFill, 100);
  MoveTo(ai, kAwayAi);

  MoveTo(me, kStand);
  EXPECT_TRUE(cola.gameObject().activeSelf());
  EXPECT_TRUE(message.activeSelf());
  EXPECT_EQ(me.trollyFill, 100);
  EXPECT_TRUE(me.pickedItems.empty());
  EXPECT_EQ(game().availableItems.size(), All<GameItem>().size());
  EXPECT_TRUE(game().unavailableItems.empty());
}

TEST_F(MatchTest, ProductOrCoinTouchedByTwoShoppersInOneStepIsTakenOnce) {
  // With a single coin spot, one taken coin leaves no coins in the store, so the last check can
  // ask for an empty list.
  auto [me, ai] = Open(OneCoinSpot);
  Place(*Products()[0], kStand);

  // Both positions are set before one single frame, so both touches fall into the same step, 0.2
  // to either side of the product. Which of the two gets it is left open; only the sum of their
  // picks is checked.
  me.transform().SetPosition(kStand + glm::vec3(0, 0, 0.2f));
  ai.transform().SetPosition(kStand + glm::vec3(0, 0, -0.2f));
  world.Frame();
  EXPECT_EQ(me.pickedItems.size() + ai.pickedItems.size(), 1u);
  EXPECT_EQ(game().unavailableItems.size(), 1u);

  // The same for the coin: two touches in one step must leave one record, since each record later
  // brings back a coin at its spot.
  me.transform().SetPosition(OnCoinSpot(0) + glm::vec3(0, 0, 0.2f));
  ai.transform().SetPosition(OnCoinSpot(0) + glm::vec3(0, 0, -0.2f));
  world.Frame();
  EXPECT_EQ(game().unavailableCoinSpawnPoints.size(), 1u) << "one record per taken coin, or the spot would double";
  EXPECT_TRUE(Coins().empty());
}

TEST_F(MatchTest, TakenMannequinKeepsStandingWithItsOtherLookAndCannotBePicked) {
  auto [me, ai] = Open();
  GameItem& dummy = *Products(GameItemType::Mannequin).at(0);
  Place(dummy, kStand);
  auto& look = *dummy.GetComponent<tr::MeshRenderer>();
  auto& collider = *dummy.GetComponent<tr::Collider>();
  const tr::MeshPtr standing = look.mesh();
  const tr::MeshPtr taken = dummy.GetComponent<MannequinView>()->mesh;
  // If both meshes were the same, the checks of the look below would hold even without a swap.
  ASSERT_NE(standing, taken);

  MoveTo(me, kStand);
  EXPECT_EQ(me.pickedItems.size(), 1u);
  EXPECT_TRUE(dummy.gameObject().activeSelf());
  EXPECT_EQ(look.mesh(), taken);
  // The mannequin stays active after the pick, unlike a product that is hidden, so it is the
  // switched-off collider that keeps a second touch from taking it again.
  EXPECT_FALSE(collider.enabled());
  MoveTo(me, kAway);
  MoveTo(me, kStand);
  EXPECT_EQ(me.pickedItems.size(), 1u);

  // Enable undoes both changes of the pick, the mesh and the collider. The next touch then counts
  // as a new pick, the second in the trolley.
  dummy.Enable();
  EXPECT_EQ(look.mesh(), standing);
  EXPECT_TRUE(collider.enabled());
  MoveTo(me, kAway);
  MoveTo(me, kStand);
  EXPECT_EQ(me.pickedItems.size(), 2u);
}

TEST_F(MatchTest, ClockRunsOnlyInAMatchWithTheHudOnScreen) {
  LoadSmallStore();
  world.Frames(10);
  EXPECT_FLOAT_EQ(game().seconds, 120.0f) << "menu: isInGamePlay is not set";
  StartClock();
  world.Frame();
  // One frame takes one kDt off the clock. Just under 120 s is 1 minute and 59 whole seconds,
  // hence 1:59 on the display.
  EXPECT_FLOAT_EQ(game().seconds, 120.0f - kDt);
  UIGamePlay& hud = *UIGamePlay::Instance;
  EXPECT_EQ(hud.time->text, "1:59");
  tr::Destroy(hud.gameObject());
  world.Frame();
  // The time is read one frame after the page is destroyed, so only frames that run fully without
  // the page are compared.
  const float left = game().seconds;
  world.Frames(10);
  EXPECT_FLOAT_EQ(game().seconds, left) << "without the gameplay page the clock stands";
}

TEST_F(MatchTest, ClockTextShowsWholeMinutesAndSeconds) {
  LoadSmallStore();
  StartClock();
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{120.0f, "2:00"}, {65.4f, "1:05"}, {10.5f, "0:10"}, {9.9f, "0:09"}, {0.4f, "0:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The frame takes kDt off before the text is written, so it is added here first. For 65.4 the
    // clock starts a frame higher, falls to 65.4 and shows 1:05: the fraction is dropped, not
    // rounded.
    game().seconds = c.seconds + kDt;
    world.Frame();
    EXPECT_NEAR(game().seconds, c.seconds, 1e-4f);
    EXPECT_EQ(UIGamePlay::Instance->time->text, c.text);
  }
}

TEST_F(MatchTest, MatchEndsOnTheFirstFrameAtZeroWithoutUpdatingTheClock) {
  LoadSmallStore();
  StartClock();
  GlobalData::isToMove = GlobalData::isToSwitch = true;
  // Two frames are left. The first leaves kDt on the clock, which shows as 0:00 while the match
  // still runs; the second brings it to 0 and ends the match.
  game().seconds = 2.0f * kDt;
  world.Frame();
  EXPECT_EQ(UIGamePlay::Instance->time->text, "0:00");
  EXPECT_FALSE(GlobalData::isGameOver);
  int shown = 0;
  // Added after the first frame, so it counts only the clock texts sent from the last frame on.
  game().onClockText.Add([&shown](std::string_view) { ++shown; });
  world.Frame();  // seconds reaches exactly 0
  EXPECT_EQ(shown, 0) << "the clock is not shown again";
  EXPECT_TRUE(GlobalData::isGameOver);
  EXPECT_FALSE(GlobalData::isInGamePlay);
  EXPECT_FALSE(GlobalData::isToMove);
  EXPECT_FALSE(GlobalData::isToSwitch);
  EXPECT_EQ(GameOvers(), 1);
  // The frames that follow must neither report the end a second time nor take more time off the
  // clock.
  const float left = game().seconds;
  world.Frames(30);
  EXPECT_EQ(GameOvers(), 1);
  EXPECT_FLOAT_EQ(game().seconds, left);
}

TEST_F(MatchTest, WarningBannerShowsTheNumberForExactlySixSeconds) {
  LoadSmallStore();
  StartClock();
  tr::GameObject& banner = *game().timeRemaining;
  for (int second : {30}) {
    SCOPED_TRACE(second);
    // The number 30 belongs to the whole second from 31 down to 30, so the banner is due once the
    // clock falls below 31. Starting at 31.5 leaves about 30 frames to wait, well within the limit
    // of 100.
    const float next = static_cast<float>(second + 1);
    game().seconds = next + 0.5f;
    int frames = 0;
    while (!banner.activeSelf() && frames < 100) {
      world.Frame();
      ++frames;
    }
    ASSERT_TRUE(banner.activeSelf());
    EXPECT_LT(game().seconds, next);
    // Adding kDt back gives the clock before this frame. It was still at 31 or above, so this is
    // the very frame that crossed the border; the small tolerance covers float rounding.
    EXPECT_GE(game().seconds + kDt, next - 1e-4f) << "it comes in the first frame of second " << second;
    EXPECT_EQ(game().remainingText->text, std::to_string(second));
    // Every frame of that second asks again; the banner still goes 6 s
    // (360 frames) after it came.
    int shown = 1;
    // The count starts at 1 for the frame in which the banner came, and a frame is added only if
    // the banner is still up after it. The limit of 1000 ends the loop if the banner never goes.
    while (banner.activeSelf() && shown < 1000) {
      world.Frame();
      if (banner.activeSelf()) ++shown;
    }
    EXPECT_EQ(shown, 360);
  }
}

// The last seconds count down on the banner from 10, in step with the
// clock's whole seconds, and it stays up until the time is up.
TEST_F(MatchTest, TheLastTenSecondsCountDownOnTheBannerWithATickEach) {
  LoadSmallStore();
  StartClock();
  tr::GameObject& banner = *game().timeRemaining;
  const tr::AudioSource& tick = *SoundManager::Instance->tick;
  // The banner is due when the clock falls below 11. From 12.5 that is 1.5 s, the 90 frames
  // without a banner that are checked below.
  game().seconds = 12.5f;
  std::vector<std::string> shown, ticked;
  int framesOff = 0;
  // The state of the tick one frame earlier. A clip that is restarted while it plays never reports
  // a stop, so the restart is seen only by its time going back.
  bool wasPlaying = false;
  double lastTime = 0.0;
  // Stops while a frame's worth of time is left, so the match does not end inside the loop. The
  // last second, below 1, still gives the number 0.
  while (game().seconds > kDt && shown.size() < 20) {
    world.Frame();
    // A tick starts when the clip starts playing or plays again from its start.
    if (tick.isPlaying() && (!wasPlaying || tick.time() < lastTime))
      ticked.push_back(banner.activeSelf() ? game().remainingText->text : "before the banner");
    wasPlaying = tick.isPlaying();
    lastTime = tick.time();
    if (!banner.activeSelf()) {
      ++framesOff;
      continue;
    }
    // A number stays up for many frames and is noted only when it changes, so each stands in the
    // list once. The clock pads single digits: 9 on the banner goes with 0:09, 10 with 0:10.
    if (shown.empty() || shown.back() != game().remainingText->text) {
      shown.push_back(game().remainingText->text);
      EXPECT_EQ(game().clockText(), "0:" + std::string(shown.back().size() == 1 ? "0" : "") + shown.back());
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(framesOff, 90) << "it comes with 0:10 on the clock and stays";
  // Both lists have to match in order and length. A tick with the banner off would add the text
  // "before the banner" and a repeated tick would add a number twice, so either one fails here.
  EXPECT_EQ(ticked, shown) << "one tick with each number, none before";
  // Time up takes the banner away, so it never covers the game-over page.
  for (int i = 0; i < 3; ++i) world.Frame();
  EXPECT_FALSE(banner.activeSelf());
}

TEST_F(MatchTest, CoinsLieAtTheirSpotsAndOnlyThePlayerEarnsThem) {
  auto [me, ai] = Open();
  tr::Transform& spotA = *game().coinSpawnPoints.at(0);
  tr::Transform& spotB = *game().coinSpawnPoints.at(1);
  auto coins = Coins();
  ASSERT_EQ(coins.size(), 2u);
  EXPECT_EQ(coins[0]->spawnPoint, &spotA);
  EXPECT_EQ(coins[0]->transform().position(), spotA.position());
  EXPECT_EQ(coins[1]->spawnPoint, &spotB);
  EXPECT_EQ(coins[0]->gameObject().layer(), Layers::COINS);

  const tr::DateTime at{2026, 1, 1, 12, 0, 7};
  tr::WallClock::Set(at);
  MoveTo(me, OnCoinSpot(0));
  EXPECT_EQ(Balance(), 1);
  ASSERT_EQ(game().unavailableCoinSpawnPoints.size(), 1u);
  EXPECT_EQ(game().unavailableCoinSpawnPoints[0].spawnPoint, &spotA);
  EXPECT_EQ(game().unavailableCoinSpawnPoints[0].time, at);
  // The computer shopper's coin still gets its record, so its spot is filled again like the
  // player's; only the balance stays as it was.
  MoveTo(ai, OnCoinSpot(1));
  EXPECT_EQ(Balance(), 1) << "a computer shopper takes the coin for nothing";
  EXPECT_EQ(game().unavailableCoinSpawnPoints.size(), 2u);
  EXPECT_TRUE(Coins().empty());
}

TEST_F(MatchTest, CoinSoundAndPulseOnlyForThePlayer) {
  auto [me, ai] = Open();
  ASSERT_TRUE(SoundManager::Instance);
  // The rumble is replaced by a function that does nothing, so the test needs no device. Pulses
  // are compared with the count taken at the start, not with zero.
  tr::Haptics::SetRumble([](float, float, int) {});
  const int pulses = tr::Haptics::pulseCount();
  auto coinPlaying = [] { return SoundManager::Instance->coin->isPlaying(); };

  // The computer shopper goes first, because the sound of the player's coin could still be playing
  // afterwards and hide the difference.
  MoveTo(ai, OnCoinSpot(1));
  EXPECT_FALSE(coinPlaying());
  EXPECT_EQ(tr::Haptics::pulseCount(), pulses);
  MoveTo(me, OnCoinSpot(0));
  EXPECT_TRUE(coinPlaying());
  EXPECT_EQ(tr::Haptics::pulseCount(), pulses + 1);
  tr::Haptics::Reset();
}

TEST_F(MatchTest, GameOverSlidesTheMatchMusicDown) {
  LoadSmallStore();
  StartClock();
  SoundManager::Instance->PlaySound(SoundManager::Instance->gameplayBG);
  // One frame of time is left, so the next frame ends the match.
  game().seconds = kDt;
  world.Frame();
  ASSERT_TRUE(GlobalData::isGameOver);
  // Right after the end the music is on its way down, not yet cut off; 0.6 s later it must have
  // stopped.
  EXPECT_TRUE(SoundManager::Instance->IsStopping(SoundManager::Instance->gameplayBG.get()));
  world.Seconds(0.6);
  EXPECT_FALSE(SoundManager::Instance->gameplayBG->isPlaying());
}

TEST_F(MatchTest, DueTestLooksAtTheSecondsComponentOfTheSpanOnly) {
  const tr::DateTime picked{2026, 1, 1, 12, 0, 0};
  const std::int64_t t0 = tr::WallClock::ToSeconds(picked);
  const struct {
    int elapsed;
    bool due;
  } cases[] = {{0, false}, {10, false}, {11, true},   {59, true},  {60, false}, {70, false},
               {71, true}, {119, true}, {3611, true}, {-5, false}, {-59, false}};
  // Only the seconds part of the span counts, and it must be more than the threshold. 70 s is 1
  // min 10 s, so 10 is compared with 10 and is not due; 71 s gives 11 and is. 3611 s is 1 h 0 min
  // 11 s, due again through its 11. Spans below zero are not due.
  for (const auto& c : cases) EXPECT_EQ(GameController::IsDue(picked, t0 + c.elapsed, 10.0f), c.due) << c.elapsed;
  EXPECT_TRUE(GameController::IsDue(picked, t0 + 51, 50.0f));
  EXPECT_FALSE(GameController::IsDue(picked, t0 + 50, 50.0f));
}

TEST_F(MatchTest, TakenCoinsComeBackAtTheirSpotsOneNeighbourPerPass) {
  auto [me, ai] = Open();
  tr::Transform& spotA = *game().coinSpawnPoints.at(0);
  tr::Transform& spotB = *game().coinSpawnPoints.at(1);
  StartClock();
  MoveTo(me, OnCoinSpot(0));
  MoveTo(me, OnCoinSpot(1));
  MoveTo(me, kAway);
  ASSERT_TRUE(Coins().empty());
  const auto made = All<CoinView>(true);  // taken coins wait, switched off
  ASSERT_EQ(made.size(), 2u);
  // Sets the timer to 1 so that the next frame runs a respawn pass at once, instead of after about
  // five seconds of match time.
  auto pass = [&] {
    game().dtForRespawnCoins = 1.0f;
    world.Frame();
  };

  tr::WallClock::Advance(10.0);
  pass();
  EXPECT_TRUE(Coins().empty()) << "10 s is not more than the 10 s threshold";
  tr::WallClock::Advance(1.0);
  pass();
  auto coins = Coins();
  ASSERT_EQ(coins.size(), 1u) << "the second entry moved into the freed place and waits";
  EXPECT_EQ(coins[0]->spawnPoint, &spotA);
  EXPECT_EQ(coins[0]->transform().position(), spotA.position());
  // The wall clock is not moved here: the second coin was already due at 11 s and was only passed
  // over, so another pass is enough.
  pass();
  coins = Coins();
  ASSERT_EQ(coins.size(), 2u);
  EXPECT_EQ(coins[1]->spawnPoint, &spotB);
  EXPECT_TRUE(game().unavailableCoinSpawnPoints.empty());
  // The same objects in the same order as before the respawn, so taken coins are switched on again
  // and not replaced.
  EXPECT_EQ(All<CoinView>(true), made) << "the coins come back, none is made anew";
}

TEST_F(MatchTest, CoinPassesRunAboutEveryFiveSecondsOfMatchTime) {
  auto [me, ai] = Open(OneCoinSpot);
  StartClock();
  MoveTo(me, OnCoinSpot(0));
  MoveTo(me, kAway);
  // 30 s is well over the 10 s threshold, so the coin is due at the first pass and the frames
  // counted below measure only the wait for that pass.
  tr::WallClock::Advance(30.0);
  game().dtForRespawnCoins = 0.0f;
  int frames = 0;
  while (Coins().empty() && frames < 1000) {
    world.Frame();
    ++frames;
  }
  // Five seconds at 60 frames each are 300 frames; the margin allows for rounding in the summed
  // frame times.
  EXPECT_GE(frames, 299);
  EXPECT_LE(frames, 303);
}

TEST_F(MatchTest, PickedProductsComeBackOnlyWhenRespawnIsOnAndNeverAsTargets) {
  auto [me, ai] = Open();
  GameItem& cola = *Products()[0];
  Place(cola, kStand);
  StartClock();
  game().spawnUnAvailableItems = false;
  MoveTo(me, kStand);
  MoveTo(me, kAway);
  // 55 s would be enough for the product to be due, so only the switched-off respawn keeps it
  // away. The timer staying at 0 shows that it does not even run meanwhile. The frames do not move
  // the wall clock; only Advance does.
  tr::WallClock::Advance(55.0);
  world.Seconds(6.0);
  EXPECT_FALSE(cola.gameObject().activeSelf()) << "respawn off: never back";
  EXPECT_FLOAT_EQ(game().dtForRespawnItems, 0.0f);

  game().spawnUnAvailableItems = true;
  tr::WallClock::Advance(5.0);  // 60 s since the pick: seconds component 0
  game().dtForRespawnItems = 1.0f;
  world.Frame();
  EXPECT_FALSE(cola.gameObject().activeSelf());
  tr::WallClock::Advance(55.0);  // 115 s: seconds component 55
  game().dtForRespawnItems = 1.0f;
  world.Frame();
  EXPECT_TRUE(cola.gameObject().activeSelf());
  // The product is back on the shelf, yet it is missing from availableItems and its old record
  // stays in unavailableItems. Code that reads either list must not take it for what is on show.
  EXPECT_EQ(Available(game()), Without(All<GameItem>(), {&cola})) << "a product picked once is no longer a target";
  EXPECT_EQ(game().unavailableItems.size(), 1u);
  MoveTo(me, kStand);
  EXPECT_EQ(me.pickedItems.size(), 2u) << "but it can be picked again";
}

// The listing itself, on a bare game controller: what is shown when it
// wakes, hidden products left out.
TEST(GameControllerProducts, ListsActiveProductsAndTheOrganiserGathersAllOfThem) {
  tr::test::TestWorld world;
  auto product = [](const char* name, glm::vec3 at) -> GameItem& {
    tr::GameObject& obj = tr::CreateGameObject(name);
    obj.transform().SetPosition(at);
    return obj.AddComponent<GameItem>();
  };
  // Everything is made between BeginBuild and EndBuild, and the hidden product is switched off in
  // between, so the controller's listing is checked against the finished scene.
  world.scene().BeginBuild();
  auto& a = product("A", {5, 0, 0});
  auto& hidden = product("Hidden", {6, 0, 0});
  hidden.gameObject().SetActive(false);
  auto& b = product("B", {7, 0, 3});
  auto& game = tr::CreateGameObject("Game").AddComponent<GameController>();
  world.scene().EndBuild();
  EXPECT_THAT(Available(game), ElementsAre(&a, &b));

  tr::GameObject& shelf = tr::CreateGameObject("Shelf");
  shelf.transform().SetPosition({1, 0, 1});
  shelf.AddComponent<OrganiseGameItems>();
  for (GameItem* item : {&a, &hidden, &b}) EXPECT_EQ(item->transform().parent(), &shelf.transform());
  // Moving under the shelf must not move the product in the world. The shelf stands at (1, 0, 1);
  // had B kept its old numbers as local ones, it would now be at x = 8 and z = 4.
  EXPECT_NEAR(b.transform().position().x, 7.0f, 1e-5f);
  EXPECT_NEAR(b.transform().position().z, 3.0f, 1e-5f);
}

TEST(ItemNames, EveryLabelIsDrawnAndNothingElse) {
  // A fixed seed gives the same 500 draws in every run, so the test cannot fail by chance.
  // Comparing whole sets finds both a label that is never drawn and a text that is not in the
  // list.
  tr::Random::Seed(3);
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) seen.insert(GameController::GetRandomItemName());
  EXPECT_EQ(seen, std::set<std::string>(GameController::ITEM_NAMES.begin(), GameController::ITEM_NAMES.end()));
}

TEST(Prices, RoundToEvenCentsAndPrintInShortestForm) {
  const struct {
    double in;
    double cents;
    const char* text;
  } cases[] = {
      {57.3f, 57.3, "57.3"},      // the float 57.2999992... widened
      {2.3f, 2.3, "2.3"},         // lowest draw
      {200.3f, 200.3, "200.3"},   // highest draw
      {2.375, 2.38, "2.38"},      // exact half: up to the even cent
      {2.625, 2.62, "2.62"},      // exact half: down to the even cent
      {0.125, 0.12, "0.12"},      // exact half below a dollar
      {12.345f, 12.35, "12.35"},  // 12.3450002...: above the half
      {100.0, 100.0, "100"},      // no trailing zeros or point
      {19.999, 20.0, "20"},       // rounding carries into the dollars
      {0.05, 0.05, "0.05"},       // leading zero kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Compared without tolerance on purpose: the rounded price must be the same double as the
    // written number, for instance exactly 57.3 and not the widened float.
    EXPECT_EQ(Price::RoundToCents(c.in), c.cents);
    EXPECT_EQ(Price::Text(Price::RoundToCents(c.in)), c.text);
  }
}

TEST(Prices, DrawsStayInRangeWithTwoDecimals) {
  tr::Random::Seed(11);
  for (int i = 0; i < 5000; ++i) {
    const double p = Price::Draw();
    ASSERT_GE(p, 2.3);
    ASSERT_LE(p, 200.3);
    // Rounding a drawn price again must change nothing, so a draw carries no hidden digits beyond
    // the cents that could build up in a sum.
    ASSERT_EQ(Price::RoundToCents(p), p);
    const std::string text = Price::Text(p);
    const auto point = text.find('.');
    // Counts the digits after the point: "57.3" has length 4 and its point at 2, so 4 - 2 - 1 = 1.
    // Whole amounts such as "100" have no point and pass by the first half.
    ASSERT_TRUE(point == std::string::npos || text.size() - point - 1 <= 2) << text;
  }
}

}  // namespace
}  // namespace match_test
