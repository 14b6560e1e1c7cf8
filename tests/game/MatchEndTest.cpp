// What a match pays and what the screens after it show: sums of prices kept
// to the cent, a checkout cut off by the end of the match, and the coin
// balance each reset hands to the coin displays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Random.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerScoreInfoView.h"
#include "game/match/PlayerView.h"
#include "game/match/Price.h"
#include "game/match/ScoreManager.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIGameOverScore.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/state/GlobalData.h"
#include "game/utilities/CMath.h"
#include "tests/game/StoreFixture.h"

namespace {
using namespace tr;

class MatchEndTest : public store_test::StoreTest {
 protected:
  MatchEndTest() : StoreTest({.ui = true, .physics = true, .animation = true}) {
    LoadStore(store_test::FixtureLayout("small_store.json"));
    SpawnShoppers();
    GlobalData::isToMove = true;
  }

  static void Fill(PlayerView& view, int count, double price) {
    for (int i = 0; i < count; ++i) view.pickedItems.push_back({"FOOD", price, {}});
    view.trollyFill = count;
  }
  // The local shopper's checkout, run until it has paid for everything and
  // ended; then the shopper leaves the counter.
  void CheckOutAll() {
    players().EmptyCart(player());
    ASSERT_TRUE(RunUntil([this] { return player().pickedItems.empty(); }, 30.0));
    world.Seconds(0.2);
    player().emptyingCart = false;
  }
  // The match ends and its page comes up with the scores; a revive offer,
  // when a video has loaded by then, is turned down.
  void EndMatch() {
    GameManager::DoGameOver();
    world.Frame();
    if (!GlobalData::isToShowGameOverUI && UIGameOver::Instance) UIGameOver::Instance->ShowGameOverMenu();
  }
  // The player's row on the game-over page.
  std::string PlayerRow() {
    for (PlayerScoreInfoView* row : All<PlayerScoreInfoView>())
      if (row->score->text.rfind(player().Name, 0) == 0) return row->score->text;
    return "";
  }
};

struct SumCase {
  int count;
  double price;
  const char* shown;
  const char* best;
};

class SumsOfPricesTest : public MatchEndTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(SumsOfPricesTest, StayExactSoTheBestIsTheWholeDollarsShown) {
  const SumCase& c = GetParam();
  Fill(player(), c.count, c.price);
  CheckOutAll();
  EXPECT_EQ(ScoreManager::score, player().purchasedAmount);
  EndMatch();
  ASSERT_TRUE(UIGameOverScore::Instance);
  EXPECT_EQ(UIGameOverScore::Instance->currentScoreText->text, c.shown);
  EXPECT_EQ(UIGameOverScore::Instance->bestScoreText->text, c.best);
}

INSTANTIATE_TEST_SUITE_P(Amounts, SumsOfPricesTest,
                         ::testing::Values(SumCase{10, 0.10, "1", "BEST 1"}, SumCase{3, 0.1, "0.3", "BEST 0"},
                                           SumCase{70, 264.63, "18524.1", "BEST 18524"}));

TEST_F(MatchEndTest, ManyDrawnPricesAddUpToTheirCentsExactly) {
  Random::Seed(5);
  std::int64_t cents = 0;
  for (int i = 0; i < 100; ++i) {
    const double price = Price::Draw();
    cents += std::llround(price * 100.0);
    player().pickedItems.push_back({"FOOD", price, {}});
  }
  player().trollyFill = 100;
  CheckOutAll();
  EXPECT_EQ(player().purchasedAmount, static_cast<double>(cents) / 100.0);
  EXPECT_EQ(ScoreManager::score, player().purchasedAmount);
}

TEST_F(MatchEndTest, ACheckoutRunningAtTheEndStopsAndEveryScreenShowsWhatWasPaid) {
  Fill(player(), 70, 10.01);
  players().EmptyCart(player());
  world.Seconds(0.25);
  const double paid = player().purchasedAmount;
  ASSERT_GT(paid, 0.0);
  ASSERT_FALSE(player().pickedItems.empty()) << "the checkout is still running";

  EndMatch();
  EXPECT_EQ(ScoreManager::score, paid) << "the score is what was paid when the match ended";
  EXPECT_FALSE(player().emptyingCart);
  const std::size_t left = player().pickedItems.size();
  // A computer shopper touching a counter after the end pays nothing either.
  PlayerView& other = *ComputerShoppers().at(0);
  const double otherPaid = other.purchasedAmount;
  Fill(other, 5, 7.5);
  players().EmptyCart(other);
  world.Seconds(2.0);

  EXPECT_EQ(player().purchasedAmount, paid);
  EXPECT_EQ(player().pickedItems.size(), left);
  EXPECT_EQ(other.purchasedAmount, otherPaid);
  ASSERT_TRUE(UIGameOverScore::Instance);
  EXPECT_EQ(UIGameOverScore::Instance->currentScoreText->text, Price::Text(paid));
  EXPECT_EQ(UIGameOverScore::Instance->bestScoreText->text,
            "BEST " + std::to_string(static_cast<int>(paid)));
  EXPECT_EQ(ScoreManager::GetBestScore(), static_cast<int>(paid));
  EXPECT_EQ(PlayerRow(), player().Name + " " + CMath::FormatNumberWithK(paid));
}

TEST_F(MatchEndTest, AResetHandsTheStoredBalanceToTheCoinDisplays) {
  ShowMatchDisplay();
  world.Frame();
  ASSERT_TRUE(UIGamePlayCurrency::Instance);
  Preferences::SetInt(StoreManager::DEFAULT_VIRTUAL_CURENCY, 321);
  GameManager::DoReset();
  EXPECT_EQ(UIGamePlayCurrency::Instance->currencyText->text, "321");
}

}  // namespace
