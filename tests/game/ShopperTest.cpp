// Shoppers and trolleys through real trigger events in a store built by
// the game's builder: checkouts of the player and of computer shoppers,
// spawning, the name pool and the player's name, the development key and
// the shoppers' looks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Preferences.h"
#include "game/game_flow/GameManager.h"
#include "game/match/Price.h"
#include "game/match/ScoreManager.h"
#include "game/screens/UIMessage.h"
#include "game/services/SoundManager.h"
#include "tests/game/MatchFixture.h"

namespace match_test {
namespace {

using ::testing::ElementsAre;

// Expected wording of a checkout pop-up. Pick pop-ups carry just "$" and the price, so the two
// kinds cannot be mistaken for each other.
std::string Purchased(double price) { return "PURCHASED $" + Price::Text(price); }

// Counts slots by their own active flag, independently of trollyFill and pickedItems, so a test
// can catch the three drifting apart.
int VisibleSlots(const PlayerView& shopper) {
  int n = 0;
  for (const auto& layer : shopper.trollyItemLayers)
    for (const auto& slot : layer->items) n += slot->activeSelf() ? 1 : 0;
  return n;
}

class CheckoutTest : public MatchTest {
 protected:
  // The small store's shelf, checkout, player and computer shopper, the
  // match display up (its board ranks the shoppers after checkouts).
  void Build() {
    auto [player, computer] = Open();
    me = &player;
    ai = &computer;
    ShowMatchDisplay();
  }
  glm::vec3 Counter() { return CounterSpot().position(); }

  // Both stay null until Build() has run, so a test calls it before touching either shopper.
  PlayerView* me = nullptr;
  PlayerView* ai = nullptr;
};

// A burst ends at a position divisible by ten. With 25 products that gives 24 to 20, 19 to 10 and
// 9 to 0, so the first burst is the short one.
TEST_F(CheckoutTest, PlayersTwentyFiveProductsLeaveInThreeBurstsATenthOfASecondApart) {
  Build();
  Shop(*me, 0, 25);
  // Copied before the checkout, which removes products from pickedItems and would leave nothing to
  // compute the expected sums from.
  const std::vector<double> prices = Prices(*me);
  EXPECT_EQ(VisibleSlots(*me), 25);

  MoveTo(*me, Counter());
  EXPECT_TRUE(me->emptyingCart);
  EXPECT_EQ(me->pickedItems.size(), 20u) << "positions 24 to 20 in the frame of the touch";
  EXPECT_EQ(me->trollyFill, 20);
  EXPECT_EQ(me->purchasedAmount, Sum(prices, 20, 25));
  EXPECT_THAT(PopUpTexts(kCheckoutPopUp), ElementsAre(Purchased(Sum(prices, 20, 25))));
  EXPECT_EQ(ScoreManager::score, 0.0) << "the score is set when the checkout ends";

  // A frame is 1/60 s, so five frames (0.083 s) fall short of the pause and the sixth completes
  // 0.1 s.
  world.Frames(5);
  EXPECT_EQ(me->pickedItems.size(), 20u);
  world.Frame();
  EXPECT_EQ(me->pickedItems.size(), 10u) << "19 to 10 after 0.1 s";
  world.Frames(5);
  EXPECT_EQ(me->pickedItems.size(), 10u);
  world.Frame();
  EXPECT_TRUE(me->pickedItems.empty()) << "9 to 0 after another 0.1 s";
  // One pop-up counts the whole checkout up instead of three piling up.
  EXPECT_THAT(PopUpTexts(kCheckoutPopUp), ElementsAre(Purchased(Sum(prices, 0, 25))));
  EXPECT_EQ(me->trollyFill, 0);
  EXPECT_FLOAT_EQ(me->fillAmount, 0.0f);
  EXPECT_EQ(VisibleSlots(*me), 0);
  EXPECT_EQ(me->purchasedAmount, Sum(prices, 0, 25));
  // Position 0 ends a burst too: its pause comes before the score.
  world.Frames(5);
  EXPECT_EQ(ScoreManager::score, 0.0);
  world.Frame();
  EXPECT_EQ(ScoreManager::score, me->purchasedAmount);

  // Staying at the counter does not check out again.
  world.Frames(30);
  // The flag outlives the emptying and is cleared by leaving the counter, which keeps a shopper
  // who just stands there from starting another checkout.
  EXPECT_TRUE(me->emptyingCart);
}

TEST_F(CheckoutTest, TheFullTrolleyMessageLeavesWhenTheCheckoutBegins) {
  Build();
  Shop(*me, 0, 25);
  // The message is shown by hand, so the test does not depend on what fill level would raise it.
  tr::GameObject& message = *UIMessage::Instance->emptyCartWarning;
  UIMessage::Instance->Show(message);
  world.Frame();
  MoveTo(*me, Counter());
  // Asserted first: without a running checkout the hidden message would prove nothing.
  ASSERT_TRUE(me->emptyingCart);
  EXPECT_FALSE(message.activeSelf()) << "it would stay its three seconds over the checkout";
}

TEST_F(CheckoutTest, LeavingTheCounterStopsTheEmptyingAndStillSetsTheScore) {
  Build();
  Shop(*me, 0, 25);
  const std::vector<double> prices = Prices(*me);
  MoveTo(*me, Counter());
  MoveTo(*me, kAway);
  EXPECT_FALSE(me->emptyingCart);
  // Twenty frames are a third of a second, longer than three pauses, so a burst that wrongly went
  // on would have shown by now.
  world.Frames(20);
  EXPECT_EQ(me->pickedItems.size(), 20u) << "the rest stays in the trolley";
  EXPECT_EQ(me->trollyFill, 20);
  EXPECT_EQ(VisibleSlots(*me), 20);
  EXPECT_EQ(me->purchasedAmount, Sum(prices, 20, 25));
  // The score takes the five products already paid for, even though twenty remain in the trolley.
  EXPECT_EQ(ScoreManager::score, me->purchasedAmount);

  // Back at the counter, the checkout goes on from the newest product.
  MoveTo(*me, Counter());
  // Re-entry runs a burst in the frame of the touch, as the first entry did: positions 19 to 10 go
  // and ten products remain.
  EXPECT_EQ(me->pickedItems.size(), 10u);
  // Covers the two pauses still due, one before positions 9 to 0 and one before the score.
  world.Seconds(0.5);
  EXPECT_TRUE(me->pickedItems.empty());
  EXPECT_EQ(me->purchasedAmount, Sum(prices, 0, 25)) << "the newest first, the rest after";
  EXPECT_EQ(ScoreManager::score, me->purchasedAmount);
}

TEST_F(CheckoutTest, CounterLeftAndReenteredWithinAPauseChecksEachProductOutOnce) {
  Build();
  Shop(*me, 0, 25);
  const std::vector<double> prices = Prices(*me);
  MoveTo(*me, Counter());
  // Leaving and returning without waiting leaves two checkouts alive over one trolley. If both
  // handled the same product, the final amount would exceed the sum of the 25 prices.
  MoveTo(*me, kAway);
  MoveTo(*me, Counter());  // the first checkout still waits in its pause
  world.Seconds(1.0);
  EXPECT_TRUE(me->pickedItems.empty());
  EXPECT_EQ(me->trollyFill, 0);
  EXPECT_EQ(me->purchasedAmount, Sum(prices, 0, 25)) << "the newest first, the rest after";
  EXPECT_THAT(PopUpTexts(kCheckoutPopUp), ElementsAre(Purchased(Sum(prices, 0, 25))));
}

TEST_F(CheckoutTest, APickBurstShowsOneRunningTotalAndAPauseStartsANewOne) {
  Build();
  // Ten picks in a second: one pop-up, the sum of the ten.
  for (std::size_t i = 0; i < 10; ++i) {
    // One product per call, with five frames between, keeps the picks close enough together to
    // share a pop-up.
    Shop(*me, i, i + 1);
    world.Frames(5);
  }
  const std::vector<double> prices = Prices(*me);
  double sum = 0.0;
  // Rounded after each addition, like a running total in cents. A plain sum can drift: 0.1 + 0.2
  // gives 0.30000000000000004, which rounding brings back to 0.3.
  for (double p : prices) sum = Price::RoundToCents(sum + p);
  EXPECT_THAT(PopUpTexts(kPricePopUp), ElementsAre("$" + Price::Text(sum)));
  // After a pause the next pick rises on its own, over the one before.
  world.Seconds(0.5);
  Shop(*me, 10, 11);
  EXPECT_THAT(PopUpTexts(kPricePopUp),
              ::testing::UnorderedElementsAre("$" + Price::Text(sum), "$" + Price::Text(me->pickedItems.back().price)));
}

TEST_F(CheckoutTest, EmptyTrolleyAtTheCounterSetsTheUnchangedAmountAsScore) {
  Build();
  // Two different values tell assignment from addition: the score must become 12.5, not stay 99 or
  // grow to 111.5.
  me->purchasedAmount = 12.5;
  ScoreManager::score = 99.0;
  MoveTo(*me, Counter());
  EXPECT_TRUE(me->emptyingCart);
  // With no product there is no burst and hence no pause, so the score is already set in the frame
  // of the touch.
  EXPECT_EQ(ScoreManager::score, 12.5);
  EXPECT_TRUE(PopUpTexts(kCheckoutPopUp).empty());
}

// Every pulse counts only while a rumble output is installed.
struct HapticsProbe {
  HapticsProbe() {
    tr::Haptics::SetRumble([](float, float, int) {});
  }
  ~HapticsProbe() { tr::Haptics::Reset(); }
  int count() const { return tr::Haptics::pulseCount() - start; }
  // Pulses are counted from this starting value, so those fired before the probe existed do not
  // matter.
  int start = tr::Haptics::pulseCount();
};

bool Playing(const char* slot) {
  const auto slots = SoundManager::Instance->PlayingSlots();
  return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

TEST_F(CheckoutTest, PlayerHearsPicksAndTheTillWhileComputerShoppersAreSilent) {
  Build();
  ASSERT_TRUE(SoundManager::Instance);
  // A snapshot rather than an empty list, because other sounds may already be playing once the
  // store is up.
  const auto menuSounds = SoundManager::Instance->PlayingSlots();
  HapticsProbe pulses;

  // The computer shopper goes first, while the player has not yet made any sound or pulse that
  // could hide one of its own.
  Shop(*ai, 0, 1);
  MoveTo(*ai, Counter());
  EXPECT_EQ(SoundManager::Instance->PlayingSlots(), menuSounds);
  EXPECT_EQ(pulses.count(), 0);

  // Starts at 1 because product 0 went to the computer shopper. The end is exclusive, so 1 to 11
  // make eleven picks.
  Shop(*me, 1, 12);
  EXPECT_TRUE(Playing("point"));
  EXPECT_EQ(pulses.count(), 11) << "a light pulse per pick";
  MoveTo(*me, Counter());
  EXPECT_TRUE(Playing("cashOutLoop"));
  // Eleven products take two pauses: position 10 alone, then 9 to 0. The till loop therefore ends
  // after 0.2 s, within this wait.
  world.Seconds(0.25);
  EXPECT_FALSE(Playing("cashOutLoop"));
  EXPECT_TRUE(Playing("cashOutEnd"));
}

// Without products no pause separates start from end, so the loop has already given way to the
// closing sound when the touch has been handled.
TEST_F(CheckoutTest, EmptyTrolleyStartsAndStopsTheTillSoundAtOnce) {
  Build();
  MoveTo(*me, Counter());
  EXPECT_FALSE(Playing("cashOutLoop"));
  EXPECT_TRUE(Playing("cashOutEnd"));
}

// The player would need two pauses for twelve products. A computer shopper takes none, so
// everything is checked right after the move.
TEST_F(CheckoutTest, ComputerShopperEmptiesItsWholeTrolleyInOneFrameWithoutScoreOrPopUp) {
  Build();
  // Pins the order before the checkout. Otherwise the reversed order at the end could have been
  // there from the start.
  ASSERT_THAT(players().players, ElementsAre(tr::Ref<PlayerView>(me), tr::Ref<PlayerView>(ai)));
  Shop(*ai, 0, 12);
  const std::vector<double> prices = Prices(*ai);
  MoveTo(*ai, Counter());
  EXPECT_TRUE(ai->pickedItems.empty());
  EXPECT_EQ(ai->trollyFill, 0);
  EXPECT_EQ(VisibleSlots(*ai), 0);
  EXPECT_EQ(ai->purchasedAmount, Sum(prices, 0, 12));
  EXPECT_EQ(ScoreManager::score, 0.0);
  EXPECT_TRUE(PopUpTexts(kCheckoutPopUp).empty());
  EXPECT_TRUE(PopUpTexts(kPricePopUp).empty());
  EXPECT_THAT(players().players, ElementsAre(tr::Ref<PlayerView>(ai), tr::Ref<PlayerView>(me)))
      << "the checkout re-ranks the shoppers";
}

TEST_F(CheckoutTest, ProductsBeyondTheSlotsAreStillCheckedOut) {
  Build();
  std::size_t slots = 0;
  for (const auto& layer : ai->trollyItemLayers) slots += layer->items.size();
  // Two products more than there are slots. They join pickedItems without a visible slot, so
  // emptying must cope with a null gameItem.
  Shop(*ai, 0, slots + 2);
  EXPECT_EQ(VisibleSlots(*ai), static_cast<int>(slots));
  EXPECT_FALSE(ai->pickedItems.back().gameItem);
  MoveTo(*ai, Counter());
  EXPECT_TRUE(ai->pickedItems.empty());
  EXPECT_EQ(VisibleSlots(*ai), 0);
}

// Records the messages a name tag receives.
struct NameTagProbe : tr::Component {
  tr::Ref<tr::Transform> target;
  std::string text;
  void Awake() override {
    OnMessage<tr::Ref<tr::Transform>>("SetTarget", [this](const auto& t) { target = t; });
    OnMessage<std::string>("SetName", [this](const auto& s) { text = s; });
  }
};

class SpawnTest : public MatchTest {
 protected:
  // The small store with only `spots` of its spawn points and `computers`
  // computer shoppers due; the name tags record what they are told.
  void Build(std::size_t spots, int computers) {
    LoadSmallStore();
    // A reference to the live list, so trimming it changes what the spawning code finds. `spots`
    // must not exceed the number of points, or the erase would start past the end.
    auto& points = players().spawnPoints;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(spots), points.end());
    players().maxAIPlayers = computers;
    // Replaced before anything spawns, since the tag is created from this template during
    // SpawnShoppers().
    players().playerNamePrefab = {"NameTag", [](tr::GameObject& root) { root.AddComponent<NameTagProbe>(); }};
    me = &player();
  }
  PlayerView* me = nullptr;
};

TEST_F(SpawnTest, MatchStartPutsEveryShopperOnItsOwnSpotPlayerFirst) {
  Build(7, 5);
  // The layout is two-dimensional: its y becomes z in the world.
  const float row = layout().spawnPoints.front().y;
  GameManager::SpawnShoppers();
  ASSERT_EQ(players().players.size(), 6u);
  EXPECT_EQ(players().players[0], me);
  EXPECT_EQ(me->Name, "Player");
  // All spots share one row, so x alone tells them apart. The set drops duplicates, and six
  // entries mean six different spots.
  std::set<float> xs;
  for (const auto& shopper : players().players) {
    ASSERT_TRUE(shopper);
    EXPECT_FLOAT_EQ(shopper->transform().position().z, row);
    xs.insert(shopper->transform().position().x);
  }
  EXPECT_EQ(xs.size(), 6u) << "each shopper consumes its own spot";
  EXPECT_EQ(players().spawnPoints.size(), 1u);
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(players().players[i]->gameObject().name(), "AIPlayer");

  auto* tag = scene().FindObjectOfType<NameTagProbe>();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->target, &me->transform());
  EXPECT_EQ(tag->text, "Player");
}

// Two spots for six shoppers: four go without, but they still join the match, and the shortage is
// logged.
TEST_F(SpawnTest, TooFewSpotsLeaveTheRestWhereTheyAreWithoutFailing) {
  Build(2, 5);
  GameManager::SpawnShoppers();
  EXPECT_EQ(players().players.size(), 6u);
  EXPECT_TRUE(players().spawnPoints.empty());
  EXPECT_TRUE(world.LogContains("no spawn point left"));
}

TEST(NamePool, TwentyTwoNamesThenNumberedOnesAndNeverEmpty) {
  tr::Random::Seed(5);
  // A copy, because drawing removes names from the shared list that the loop would otherwise be
  // measuring as it shrinks.
  const std::vector<std::string> pool = PlayerController::aiPlayerName;
  std::set<std::string> drawn;
  for (std::size_t i = 0; i < pool.size(); ++i) drawn.insert(PlayerController::TakeAIPlayerName());
  EXPECT_EQ(drawn, std::set<std::string>(pool.begin(), pool.end())) << "without replacement";
  EXPECT_TRUE(PlayerController::aiPlayerName.empty());
  const std::set<std::string> bases = {"iAmRock",    "Ki$$ME",         "SerialK!ller", "Born2goldam", "ChooseIwant",
                                       "ChosenKatr", "ContentSurreal", "DailiesRox",   "F0rtN!te",    "FCKM3",
                                       "B3atMe",     "LoveB00",        "YoUN00b",      "Jonas",       "KittyBoo",
                                       "sika",       "halloweenGirl",  "f3ar",         "l0veM3",      "N00bs",
                                       "KillerBoy",  "nic3Try"};
  // Accepts a base name followed by at least one digit and nothing else: "Jonas7" passes, while
  // "Jonas" and "Jonas7b" do not.
  auto numbered = [&bases](const std::string& name) {
    for (const std::string& base : bases)
      if (name.size() > base.size() && name.compare(0, base.size(), base) == 0 &&
          name.find_first_not_of("0123456789", base.size()) == std::string::npos)
        return true;
    return false;
  };
  for (int i = 0; i < 50; ++i) {
    const std::string name = PlayerController::TakeAIPlayerName();
    // `drawn` still holds the plain names from the first loop, so a numbered name must differ from
    // those as well as from the earlier numbered ones.
    EXPECT_TRUE(drawn.insert(name).second) << name << " drawn twice";
    EXPECT_TRUE(numbered(name)) << name;
  }
}

TEST_F(MatchTest, PlayerNameIsCheckedBeforeItIsStoredOrShown) {
  EXPECT_EQ(PlayerController::GetSelfPlayerName(), "Player");
  // The limit is 16 code points, not bytes, and malformed UTF-8 is refused whatever its length. An
  // empty name is accepted and read back as empty, not as the default.
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"Ann", true},
      {"", true},
      {"ÄÖÜäöüßÉÈÊËÎÏÔŒÙ", true},    // 16 code points in 32 bytes
      {"ÄÖÜäöüßÉÈÊËÎÏÔŒÙx", false},  // 17
      {"\xF0\x9F\x9B\x92 cart", true},
      {"bad\xC3", false},           // cut short
      {"\xC0\xAF", false},          // overlong '/'
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xFF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored anew for each case, so a refused name shows by leaving "Kept" in place instead of the
    // previous case's name.
    ASSERT_TRUE(PlayerController::SetName("Kept"));
    EXPECT_EQ(PlayerController::SetName(c.name), c.ok);
    EXPECT_EQ(PlayerController::GetSelfPlayerName(), c.ok ? c.name : "Kept");
  }
  // Written past SetName, as a damaged store would hold it. Reading checks too and falls back to
  // the default name.
  tr::Preferences::SetString(PlayerController::PLAYER_NAME, "tampered\xC3");
  EXPECT_EQ(PlayerController::GetSelfPlayerName(), "Player");
}

TEST_F(MatchTest, DevelopmentKeyAddsAUnitAndASlotToEveryTrolleyUpTo101) {
  auto [me, ai] = Open();
  tr::Input::PushKeyDown("T");
  world.Frame();
  for (PlayerView* s : {&me, &ai}) {
    EXPECT_EQ(s->trollyFill, 1);
    EXPECT_EQ(VisibleSlots(*s), 1);
    // The key raises the fill and shows a slot but adds no product, so there is nothing to pay for
    // at a checkout.
    EXPECT_TRUE(s->pickedItems.empty());
  }
  // Sets the number alone and shows no slots. The first press then makes it 101 and the second
  // changes nothing.
  me.trollyFill = 100;
  for (int i = 0; i < 2; ++i) {
    // The key is released first so that the next key-down counts as a new press.
    tr::Input::PushKeyUp("T");
    tr::Input::PushKeyDown("T");
    world.Frame();
  }
  EXPECT_EQ(me.trollyFill, 101) << "the second press finds it above 100";
  // One slot from the press at the start and one from the press that reached 101.
  EXPECT_EQ(VisibleSlots(me), 2);
}

TEST_F(MatchTest, RingShowsTheFillAndTheShopperColour) {
  LoadSmallStore([](nlohmann::json& layout) { layout["tuning"]["playerRingColor"] = {0.2, 0.4, 0.6, 0.3}; });
  PlayerView& me = player();
  auto& ring = *me.circleHpRing;
  // The configured alpha of 0.3 is not taken over: the ring is drawn opaque.
  EXPECT_EQ(ring.material().GetColor("_Color"), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
  const struct {
    int fill;
    float angle;
  } cases[] = {{0, -3.14f}, {50, 0.0f}, {100, 3.14f}, {101, 3.14f}};
  // The angle runs from -3.14 to 3.14 over fills of 0 to 100, so 50 lands on 0. At 101 it stays at
  // 3.14, while fillAmount goes on to 1.01.
  for (const auto& c : cases) {
    me.trollyFill = c.fill;
    me.UpdateCircle();
    EXPECT_FLOAT_EQ(me.fillAmount, static_cast<float>(c.fill) / 100.0f);
    EXPECT_NEAR(ring.material().GetFloat("_Angle"), c.angle, 1e-5f) << c.fill;
  }
}

TEST_F(MatchTest, PlayerWearsTheChosenCharacterAndComputersOneAtRandom) {
  auto shown = [](const PlayerView& view) {
    std::vector<std::string> names;
    for (const auto& c : view.characters)
      if (c->activeSelf()) names.push_back(c->name());
    return names;
  };
  auto [me, ai] = Open();
  EXPECT_THAT(shown(me), ElementsAre("char12")) << "nothing chosen yet";
  // The look is random, so the test can require exactly one visible character but not a particular
  // one.
  EXPECT_EQ(shown(ai).size(), 1u);

  // Stored before the reload, because the look is chosen when the shopper is built. player() is
  // then asked afresh, as `me` belongs to the earlier load.
  tr::Preferences::SetString(PlayerView::SKIN_PREFAB_KEY, "char3");
  Reload();
  EXPECT_THAT(shown(player()), ElementsAre("char3"));
}

TEST_F(MatchTest, TimedMessageStaysThreeSecondsAfterTheLatestShow) {
  LoadSmallStore();
  ShowMatchDisplay();
  auto& message = *UIMessage::Instance->emptyCartWarning;
  auto& other = scene().CreateGameObject("Other");
  UIMessage::Instance->Show(message);
  world.Seconds(2.0);
  UIMessage::Instance->Show(message);
  // That is 4.9 s after the first Show but 2.9 s after the second. A timer left over from the
  // first would have hidden the message at 3 s.
  world.Seconds(2.9);
  EXPECT_TRUE(message.activeSelf());
  world.Seconds(0.2);
  EXPECT_FALSE(message.activeSelf());

  UIMessage::Instance->Show(message);
  // Shown right after the first message, whose time has barely begun, so only the replacement can
  // have hidden it.
  UIMessage::Instance->Show(other);
  EXPECT_FALSE(message.activeSelf()) << "a replaced message is not left on screen";
  world.Seconds(3.1);
  EXPECT_FALSE(other.activeSelf());
}

}  // namespace
}  // namespace match_test
