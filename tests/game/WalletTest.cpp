// The wallet on the real preferences store.
#include <gtest/gtest.h>

#include <climits>

#include "engine/storage/Preferences.h"
#include "game/economy/StoreManager.h"
#include "tests/support/TestWorld.h"

namespace {

// Logs each purchase event as "id:ok" or "id:fail", so a test can compare the outcome and order of
// several calls at once.
class WalletTest : public ::testing::Test {
 protected:
  WalletTest() {
    // The event is static and the handler captures this, so the destructor has to remove it before
    // events is destroyed.
    token = StoreManager::OnPurchaseComplete.Add([this](const std::string& id, bool ok) {
      events.push_back(id + (ok ? ":ok" : ":fail"));
    });
    auto& wallet = tr::CreateGameObject("Wallet").AddComponent<StoreManager>();
    wallet.coinItems = {{"char1", 40, ""}, {"char2", 100, "VIRTUAL_CURRENCY"}};
    world.Frame();  // Start fills the empty currency ids
  }
  ~WalletTest() override { StoreManager::OnPurchaseComplete.Remove(token); }
  tr::test::TestWorld world;
  std::vector<std::string> events;
  tr::Event<const std::string&, bool>::Token token = 0;
};

TEST_F(WalletTest, FreshInstallHasNothingAndEveryChangeRaisesTheEvent) {
  EXPECT_EQ(StoreManager::GetBalance("VIRTUAL_CURRENCY"), 0);
  EXPECT_FALSE(StoreManager::IsPurchased("char12"));
  StoreManager::GiveProduct("VIRTUAL_CURRENCY", 25);
  StoreManager::GiveProduct("char12", 1);
  // 25 - 30 leaves -5: a negative grant is taken in full, may push the balance below zero and
  // still reports ok.
  StoreManager::GiveProduct("VIRTUAL_CURRENCY", -30);
  EXPECT_EQ(StoreManager::GetBalance("VIRTUAL_CURRENCY"), -5);
  EXPECT_TRUE(StoreManager::IsPurchased("char12"));
  EXPECT_EQ(events, (std::vector<std::string>{"VIRTUAL_CURRENCY:ok", "char12:ok", "VIRTUAL_CURRENCY:ok"}));
  // Granted twice: a flag of 2 is not ownership.
  StoreManager::GiveProduct("char12", 1);
  EXPECT_FALSE(StoreManager::IsPurchased("char12"));
}

TEST_F(WalletTest, BuyNeedsTheFullPriceAndSpendsExactlyIt) {
  // One coin short of the price of 40 for char1.
  StoreManager::GiveProduct("VIRTUAL_CURRENCY", 39);
  // Drops the event of the grant, so the list starts with the refused purchase.
  events.clear();
  StoreManager::Buy("char1");
  EXPECT_FALSE(StoreManager::IsPurchased("char1"));
  EXPECT_EQ(StoreManager::GetBalance("VIRTUAL_CURRENCY"), 39);
  StoreManager::GiveProduct("VIRTUAL_CURRENCY", 1);
  StoreManager::Buy("char1");
  EXPECT_TRUE(StoreManager::IsPurchased("char1"));
  EXPECT_EQ(StoreManager::GetBalance("VIRTUAL_CURRENCY"), 0);
  // Not among coinItems, so it fails through the event and not through an exception.
  StoreManager::Buy("char99");
  EXPECT_EQ(events, (std::vector<std::string>{"char1:fail", "VIRTUAL_CURRENCY:ok", "char1:ok", "char99:fail"}));
}

TEST_F(WalletTest, BalanceSaturatesInsteadOfWrappingAndSurvivesReopening) {
  StoreManager::GiveProduct("VIRTUAL_CURRENCY", INT_MAX - 1);
  // INT_MAX - 1 + 10 would overflow an int; the balance stops at INT_MAX.
  StoreManager::GiveProduct("VIRTUAL_CURRENCY", 10);
  EXPECT_EQ(StoreManager::GetBalance("VIRTUAL_CURRENCY"), INT_MAX);
  // Closing and reopening on the same directory makes the next read depend on what was stored
  // there.
  tr::Preferences::Close();
  ASSERT_TRUE(tr::Preferences::Open(world.dataDir()));
  EXPECT_EQ(StoreManager::GetBalance("VIRTUAL_CURRENCY"), INT_MAX);
}

}  // namespace
