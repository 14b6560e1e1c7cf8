// The roster, the character shop page and a purchase, on the small store
// built by the game's builder.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/economy/PurchaseManager.h"
#include "game/economy/ScrollSnapLayoutGroup.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/game_flow/UI.h"
#include "game/match/PlayerView.h"
#include "game/screens/ShopState.h"
#include "game/screens/UIButton.h"
#include "game/screens/UIPurchase.h"
#include "game/state/GlobalData.h"
#include "tests/game/StoreFixture.h"

namespace {
using namespace tr;
using Wallet = StoreManager;
// The preferences key of the coin balance. SetCoins writes it directly, past the wallet, and
// GetBalance reads it back.
constexpr const char* COINS = StoreManager::DEFAULT_VIRTUAL_CURENCY;

// Each test starts on the loaded small store with the shop closed. Carousel, Centred and Entry go
// through the shop page's instance, so OpenShop has to run before them. Preferences that the
// opening should see, such as owned characters or the choice, are set before it.
class ShopTest : public store_test::StoreTest {
 protected:
  ShopTest() : StoreTest({.ui = true, .animation = true}) { LoadStore(store_test::FixtureLayout("small_store.json")); }

  static void SetCoins(int coins) { ASSERT_TRUE(Preferences::SetInt(COINS, coins)); }
  static std::string Chosen() { return Preferences::GetString(PurchaseManager::SKIN_PREFAB_KEY); }
  // The shop page, opened as its button does.
  UIPurchase& OpenShop() {
    UIButton::Purchase();
    // The page manager swaps behind its loading panel.
    if (!RunUntil([] { return UIPurchase::Instance && UIPurchase::Instance->scrollSnapLayoutGroup->initializeDone; },
                  3.0))
      throw std::runtime_error("the shop did not open");
    // Reached only once the carousel reports that it's set up; a page that takes longer than 3
    // seconds throws, which fails the test here and not at a later null pointer.
    world.Frame();
    return *UIPurchase::Instance;
  }
  ScrollSnapLayoutGroup& Carousel() { return *UIPurchase::Instance->scrollSnapLayoutGroup; }
  std::string Centred() {
    GameObject* item = Carousel().CenteredItem();
    return item != nullptr ? item->name() : "";
  }
  ItemInfo& Entry(const std::string& id) {
    // Entries are found by object name, which is the character's id. An unknown id throws, so
    // callers can use the reference without a check.
    for (Transform* child : Carousel().scrollPanel->transform().children())
      if (child->gameObject().name() == id) return *child->gameObject().GetComponent<ItemInfo>();
    throw std::runtime_error("no entry " + id);
  }
  // Press and release are queued together, then half a second passes so that the carousel has come
  // to rest before the caller looks at the centred entry.
  void Key(const char* name) {
    Input::PushKeyDown(name);
    Input::PushKeyUp(name);
    world.Seconds(0.5);
  }
  // The characters the player's shopper shows.
  std::vector<std::string> Worn() {
    // Returns a list and not a single name, so that two characters shown at once, or none, also
    // fail a comparison.
    std::vector<std::string> on;
    for (const auto& c : player().characters)
      if (c && c->activeSelf()) on.push_back(c->name());
    return on;
  }

  static bool CoinPanelOpen() { return IncentivePopUp::Instance && IncentivePopUp::Instance->IsCoinPanelOpen(); }
};

TEST_F(ShopTest, AFreshInstallOwnsAndWearsTheDefaultWithNothingChosen) {
  EXPECT_TRUE(Wallet::IsPurchased("char12"));
  EXPECT_EQ(Chosen(), "");
  // Looked at before the shop opens: the default is worn although no choice is stored. Opening the
  // shop centres it and so stores it as the choice.
  EXPECT_EQ(Worn(), std::vector<std::string>{"char12"});
  OpenShop();
  world.Seconds(0.5);
  EXPECT_EQ(Centred(), "char12") << "the carousel's default place is its first entry";
  EXPECT_FALSE(Entry("char12").locker->activeSelf());
  EXPECT_TRUE(Entry("char1").locker->activeSelf());
}

// Select from the entry's own pick (ignoreBuying false) and from the
// carousel and gift paths (true).
TEST_F(ShopTest, PicksBuyChooseOrReportAShortage) {
  struct Case {
    const char* name;
    int coins;
    const char* id;
    bool ignoreBuying;
    int coinsAfter;
    bool owned;
    const char* chosen;
    int events, shortages;
  };
  // A pick needs 100 coins whatever the character costs. The dearest costs exactly 100, so 100 -
  // 100 leaves 0, while 99 coins are a shortage even for char1, which costs 50. With ignoreBuying
  // a locked character is left alone: no coins go, no event is raised and nothing is chosen, with
  // 99 coins as with 1000.
  const Case cases[] = {
      {"the default picked again", 40, "char12", false, 40, true, "char12", 1, 0},
      {"100 coins buy the dearest", 100, "char11", false, 0, true, "char11", 1, 0},
      {"99 coins are short", 99, "char1", false, 99, false, "", 1, 1},
      {"the carousel never buys", 99, "char1", true, 99, false, "", 0, 0},
      {"not even with 1000 coins", 1000, "char1", true, 1000, false, "", 0, 0},
  };
  OpenShop();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCoins(c.coins);
    // The default stays owned throughout. For the others both halves are reset, the stored
    // ownership and the lock shown on the entry, as the cases share one open shop and an earlier
    // one may have bought the character.
    if (std::string(c.id) != "char12") {
      ASSERT_TRUE(Preferences::DeleteKey(c.id));
      PurchaseManager::Lock(Entry(c.id));
    }
    // Opening the shop has already chosen the default, so the choice is cleared to show whether
    // this pick stores one.
    ASSERT_TRUE(Preferences::DeleteKey(PurchaseManager::SKIN_PREFAB_KEY));
    int events = 0, shortages = 0;
    // Counts picks and shortages apart: a successful pick raises the event too, with notEnough
    // false. The listener holds references to this round's counters and is removed before they go
    // out of scope.
    const auto token = PurchaseManager::OnSelectItem.Add([&](ItemInfo&, bool notEnough) {
      ++events;
      shortages += notEnough ? 1 : 0;
    });
    PurchaseManager::Instance->Select(Entry(c.id), c.ignoreBuying);
    PurchaseManager::OnSelectItem.Remove(token);
    EXPECT_EQ(Wallet::GetBalance(COINS), c.coinsAfter);
    EXPECT_EQ(Wallet::IsPurchased(c.id), c.owned);
    EXPECT_EQ(Entry(c.id).locker->activeSelf(), !c.owned);
    EXPECT_EQ(Chosen(), c.chosen);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(shortages, c.shortages);
    EXPECT_EQ(CoinPanelOpen(), c.shortages > 0) << "the page answers a shortage with the coin panel";
    if (CoinPanelOpen()) {
      // Closes the coin panel and waits for it to go, or the next case would still find it open.
      IncentivePopUp::Instance->Cancel(true);
      world.Seconds(0.6);
    }
  }
}

// A character dearer than the balance (even with the 100 a pick asks for)
// is refused by the wallet: it stays locked and is not chosen.
// The roster's lookups of built-in resources by path: a character's
// template by id, by the stored choice (the default when none), and none
// for an unknown id or a path of another kind.
TEST_F(ShopTest, ResourceLookupsFindTheCharactersByPath) {
  const tr::Template* byId = PurchaseManager::GetItemInfo("Characters/", "char3", "SKIN_PREFAB_KEY");
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId->name, "char3");
  // The two lookups take id and key in opposite order. Both must give the same template, not an
  // equal copy.
  EXPECT_EQ(PurchaseManager::GetItemInfoByKey("Characters/", "SKIN_PREFAB_KEY", "char3"), byId);
  // The roster has 12 characters, so char13 is unknown.
  EXPECT_EQ(PurchaseManager::GetItemInfo("Characters/", "char13", ""), nullptr);
  EXPECT_EQ(PurchaseManager::GetItemInfo("Nothing/", "char3", ""), nullptr);
  EXPECT_FALSE(PurchaseManager::GetTextureFromResource("Characters/", "", "char3")) << "a template is no texture";

  Preferences::DeleteKey(PurchaseManager::SKIN_PREFAB_KEY);
  // Nothing is stored under this key, so the last argument decides. Further down a stored char5
  // wins over the same fallback.
  const tr::Template* fallback = PurchaseManager::GetCurrentItemInfo("Characters/", "NO_SUCH_KEY", "char7");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->name, "char7");
  ASSERT_TRUE(Preferences::SetString("CHOSEN_FOR_TEST", "char5"));
  EXPECT_EQ(PurchaseManager::GetCurrentItemInfo("Characters/", "CHOSEN_FOR_TEST", "char7")->name, "char5");
  // The template found is a real one: a copy made from it has something to draw.
  tr::GameObject& copy = tr::Instantiate(*byId);
  EXPECT_NE(copy.GetComponent<tr::MeshRenderer>(), nullptr);
}

// char1 is raised to 150 with 120 coins in hand. That is enough for the 100 a pick asks for, so
// the refusal comes from the wallet, and the coin panel opens for it as for any shortage.
TEST_F(ShopTest, ARefusedPurchaseNeitherUnlocksNorChooses) {
  OpenShop();
  // By reference, so that the new price lands in the store's own list and not in a copy.
  for (CoinItem& item : StoreManager::instance->coinItems)
    if (item.id == "char1") item.price = 150;
  SetCoins(120);
  Entry("char1").Select();
  EXPECT_FALSE(Wallet::IsPurchased("char1"));
  EXPECT_TRUE(Entry("char1").locker->activeSelf());
  EXPECT_EQ(Chosen(), "char12") << "the centred default stays the choice";
  EXPECT_EQ(Wallet::GetBalance(COINS), 120);
  EXPECT_TRUE(CoinPanelOpen());
}

// The balance write fails after the ownership flag went into the
// transaction: the moment a crash would have handed out the character.
TEST_F(ShopTest, APurchaseThatCannotBeStoredLosesNeitherCoinsNorTheCharacter) {
  OpenShop();
  // Has to come before the trigger below, which would refuse this write as well.
  SetCoins(100);
  {
    // A second connection to the same database file plants a trigger that aborts each insert of
    // the balance key, while other keys can still be written. So the ownership flag goes in and
    // the balance doesn't, and the flag must be rolled back with it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Preferences::path().string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER lost_power BEFORE INSERT ON preferences WHEN NEW.key = 'VIRTUAL_CURRENCY' "
                           "BEGIN SELECT RAISE(ABORT, 'power lost'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  Entry("char1").Select();
  // The first pass reads the state the running game holds, then the preferences are closed and
  // opened again, so the second pass reads what reached the disk. Both must show the coins kept
  // and the character not owned.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in memory" : "on disk, after a restart");
    EXPECT_EQ(Wallet::GetBalance(COINS), 100);
    EXPECT_FALSE(Wallet::IsPurchased("char1"));
    EXPECT_EQ(Chosen(), "char12");
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(world.dataDir()));
  }
  EXPECT_TRUE(Entry("char1").locker->activeSelf());
  // The player had the 100 coins, so offering more would be the wrong answer to a failed write.
  EXPECT_FALSE(CoinPanelOpen()) << "not a shortage of coins";
}

// Both conditions are needed. 99 coins fail on the balance with characters still locked, and 1000
// coins fail once each character has its ownership flag set to 1.
TEST_F(ShopTest, ACharacterIsAvailableWithAHundredCoinsAndOneLocked) {
  SetCoins(99);
  EXPECT_FALSE(PurchaseManager::IsCharacterAvailable());
  SetCoins(100);
  EXPECT_TRUE(PurchaseManager::IsCharacterAvailable());
  SetCoins(1000);
  for (const CoinItem& item : StoreManager::instance->coinItems) ASSERT_TRUE(Preferences::SetInt(item.id, 1));
  EXPECT_FALSE(PurchaseManager::IsCharacterAvailable());
}

TEST_F(ShopTest, TheShopStartsOnTheChosenCharacterAndCentringAnOwnedOneChoosesIt) {
  // Set before the shop opens, since the carousel picks its starting entry from the stored choice.
  ASSERT_TRUE(Preferences::SetInt("char5", 1));
  ASSERT_TRUE(Preferences::SetInt("char7", 1));
  ASSERT_TRUE(Preferences::SetString(PurchaseManager::SKIN_PREFAB_KEY, "char5"));
  // Too few for any purchase, and still 30 at the end: passing the locked char6 and choosing the
  // owned char7 cost nothing.
  SetCoins(30);
  OpenShop();
  world.Seconds(0.5);
  EXPECT_EQ(Centred(), "char5");
  Key("Right");  // char6: locked, nothing changes
  EXPECT_EQ(Centred(), "char6");
  EXPECT_EQ(Chosen(), "char5");
  Key("Right");  // char7: owned, chosen at once
  EXPECT_EQ(Centred(), "char7");
  EXPECT_EQ(Chosen(), "char7");
  EXPECT_EQ(Wallet::GetBalance(COINS), 30);
  EXPECT_FALSE(CoinPanelOpen());
}

// The desktop's ways along the carousel: a wheel notch, the pad's stick and
// d-pad, and Enter picking the centred entry.
TEST_F(ShopTest, TheWheelAndTheStickMoveOneEntryAndEnterPicksTheCentredOne) {
  SetCoins(100);
  OpenShop();
  Input::PushWheel({0.0f, -1.0f});  // towards the user: on to the next entry
  world.Seconds(0.5);
  EXPECT_EQ(Centred(), "char1");
  // The stick is left at 0.9 for the whole half second and moves just one entry. It's put back to
  // the middle before the next input, so that it no longer counts as pushed.
  Input::Push({InputEvent::Kind::PadStick, {0.9f, 0.0f}});
  world.Seconds(0.5);
  EXPECT_EQ(Centred(), "char2") << "one entry per push, however long it is held";
  Input::Push({InputEvent::Kind::PadStick, {0.0f, 0.0f}});
  Input::PushWheel({0.0f, 1.0f});
  world.Seconds(0.5);
  ASSERT_EQ(Centred(), "char1");
  // Starts on char1, so right leads to char2 and left back to char1, which is where Enter then
  // picks.
  for (const auto& [button, centred] : {std::pair{PadButton::DpadRight, "char2"}, std::pair{PadButton::DpadLeft, "char1"}}) {
    Input::Push({InputEvent::Kind::PadButtonDown, {}, {}, button});
    Input::Push({InputEvent::Kind::PadButtonUp, {}, {}, button});
    world.Seconds(0.5);
    EXPECT_EQ(Centred(), centred) << "the d-pad moves one entry";
  }
  Key("Return");
  EXPECT_TRUE(Wallet::IsPurchased("char1"));
  EXPECT_EQ(Chosen(), "char1");
  // The pick needed 100 coins but took only the price: 100 - 50 leaves 50.
  EXPECT_EQ(Wallet::GetBalance(COINS), 50);
}

TEST_F(ShopTest, NotEnoughCurrencySwellsTheShopBalanceAndBack) {
  OpenShop();
  world.Seconds(0.5);
  tr::Transform& display = UIPurchasePageCurrency::Instance->transform();
  UIPurchasePageCurrency::NotEnoughCurrency();
  // Caught in the middle of the swelling, at 0.12 seconds. By 0.52 seconds the display has to be
  // back at its normal size, within a small tolerance for the animation's rounding.
  world.Seconds(0.12);
  EXPECT_GT(display.localScale().x, 1.15f);
  world.Seconds(0.4);
  EXPECT_NEAR(display.localScale().x, 1.0f, 1e-3f);
}

TEST_F(ShopTest, TwoShortagesRestartTheShakeFromWhereTheFirstStopped) {
  UIPurchase& page = OpenShop();
  SetCoins(10);
  Transform& coins = *page.coinRoot;
  page.NotEnoughVC();
  // Three frames in, the shake is on its way to the left, so the offset is below zero and a
  // restart from zero would show.
  world.Frames(3);
  const float stoppedAt = coins.localPosition().x;
  EXPECT_LT(stoppedAt, 0.0f);
  page.NotEnoughVC();  // its first step runs at once, on from where the first one stopped
  EXPECT_LE(coins.localPosition().x, stoppedAt);
  // The second shake goes on to the left but stays within 9 units. The offset must also end at
  // exactly 0: had it taken the stopped place as its rest position, the coins would stay shifted.
  EXPECT_GE(coins.localPosition().x, -9.0f);
  world.Seconds(0.35);
  EXPECT_FLOAT_EQ(coins.localPosition().x, 0.0f);
  EXPECT_TRUE(CoinPanelOpen());
}

TEST_F(ShopTest, TheBalanceIsAPlainNumberAndPlayWaitsWhileTheShopIsOpen) {
  // Five digits, so that a thousands separator would show in the text.
  SetCoins(12345);
  OpenShop();
  ASSERT_TRUE(UIPurchasePageCurrency::Instance);
  EXPECT_EQ(UIPurchasePageCurrency::Instance->currencyText->text, "12345");
  // Play is pressed with the shop in front: the run must not start and the page must stay.
  UIButton::Play();
  world.Frames(2);
  EXPECT_FALSE(GlobalData::isToMove);
  EXPECT_EQ(Page(), "PurchasePage");
}

TEST_F(ShopTest, TheStateLineNamesTheShop) {
  // A second owned character besides the default, so that the owned flags of the list aren't all
  // explained by the default alone.
  ASSERT_TRUE(Preferences::SetInt("char3", 1));
  OpenShop();
  world.Seconds(0.5);
  nlohmann::ordered_json line;
  WriteShopState(line);
  const auto& shop = line["shop"];
  EXPECT_EQ(shop["open"], true);
  EXPECT_EQ(shop["centred"], "char12");
  // Nothing was picked here; the default is the choice because opening the shop centred it.
  EXPECT_EQ(shop["chosen"], "char12");
  ASSERT_EQ(shop["entries"].size(), 12u);
  for (const auto& entry : shop["entries"]) {
    // No character may cost more than the 100 coins a pick asks for, or having enough for a pick
    // would not mean having enough for the price.
    EXPECT_LE(entry["price"].get<int>(), PurchaseManager::ENOUGH_COINS);
    EXPECT_EQ(entry["owned"], entry["id"] == "char12" || entry["id"] == "char3") << entry.dump();
  }
}

}  // namespace
