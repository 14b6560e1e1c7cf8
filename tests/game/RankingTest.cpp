// The live ranking on a store built by the game's builder: order, places,
// line texts and colours of the match display's board, and the crown over
// the leader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/MatchTemplates.h"
#include "game/match/CrownView.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerScoreInfoView.h"
#include "game/match/PlayerView.h"
#include "game/screens/UIGamePlay.h"
#include "tests/game/StoreFixture.h"

namespace {

// The small store built by the game's builder, its match display up: the
// live board is the display's, the crown the store's.
class RankingTest : public store_test::StoreTest {
 protected:
  RankingTest() : StoreTest({}) {}

  // The match start's shoppers under these names, in spawn order: the
  // player first, then the computer shoppers.
  void Spawn(const std::vector<std::string>& names) {
    const int computers = static_cast<int>(names.size()) - 1;
    LoadStore(store_test::FixtureLayout("small_store.json"),
              [computers](nlohmann::json& layout) { layout["tuning"]["maxAIPlayers"] = computers; });
    ShowMatchDisplay();
    world.Frame();
    SpawnShoppers();
    ASSERT_EQ(players().players.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) players().players[i]->Name = names[i];
    board = UIGamePlay::Instance->IoLeaderboard;
    crown = players().crownView;
  }
  PlayerView& Shopper(const std::string& name) {
    for (auto& p : players().players)
      if (p->Name == name) return *p;
    throw std::runtime_error("no shopper " + name);
  }
  [[nodiscard]] std::vector<std::string> Order() {
    std::vector<std::string> out;
    for (const auto& p : players().players) out.push_back(p->Name);
    return out;
  }
  [[nodiscard]] std::string Line(int i) const { return board->scores[static_cast<std::size_t>(i)]->text; }
  [[nodiscard]] glm::vec4 Bg(int i) const { return board->leadboardScoreBgs[static_cast<std::size_t>(i)]->color; }
  [[nodiscard]] bool SelfLineShown() const { return board->selfScore->activeSelf(); }
  [[nodiscard]] bool CrownShown() const { return crown->gameObject().activeSelf(); }

  tr::Ref<IOLeaderboardService> board;
  tr::Ref<CrownView> crown;
};

const std::vector<std::string> kSix = {"Player", "Jonas", "sika", "f3ar", "N00bs", "KittyBoo"};

TEST_F(RankingTest, AtMatchStartThePlayerLeadsWithoutACrown) {
  Spawn(kSix);
  board->UpdateScore();
  EXPECT_EQ(Order(), kSix);
  EXPECT_EQ(Line(0), "1st Player 0");
  EXPECT_EQ(Line(1), "2nd Jonas 0");
  EXPECT_EQ(Line(2), "3rd sika 0");
  EXPECT_EQ(Bg(0), board->selfColor);
  EXPECT_EQ(Bg(1), board->otherColor);
  EXPECT_EQ(Bg(2), board->otherColor);
  EXPECT_FALSE(SelfLineShown());
  EXPECT_FALSE(CrownShown());
  EXPECT_EQ(crown->target, &Shopper("Player").transform());
}

TEST_F(RankingTest, ACheckoutTakesTheLeadAndTheCrownFollowsIt) {
  Spawn(kSix);
  board->UpdateScore();
  Shopper("f3ar").purchasedAmount = 150.25;
  Shopper("Player").purchasedAmount = 20.0;
  board->UpdateScore();
  EXPECT_EQ(Order(), (std::vector<std::string>{"f3ar", "Player", "Jonas", "sika", "N00bs", "KittyBoo"}));
  EXPECT_EQ(Line(0), "1st f3ar 150");
  EXPECT_EQ(Line(1), "2nd Player 20");
  EXPECT_EQ(Bg(0), board->otherColor);
  EXPECT_EQ(Bg(1), board->selfColor);
  ASSERT_TRUE(CrownShown());
  EXPECT_EQ(crown->target, &Shopper("f3ar").transform());
  world.Frame();
  EXPECT_EQ(crown->transform().position(), Shopper("f3ar").transform().position());

  // The crown moves on with the lead and never hides again.
  Shopper("Jonas").purchasedAmount = 500.0;
  board->UpdateScore();
  world.Frame();
  EXPECT_TRUE(CrownShown());
  EXPECT_EQ(crown->transform().position(), Shopper("Jonas").transform().position());
}

// The player's line at every place: the top three tint their line, from
// the fourth on the own line shows with the "th" suffix.
TEST_F(RankingTest, PlayersOwnLineByPlace) {
  struct Case {
    int place;            // from 1
    int tinted;           // the top-three line in selfColor, -1 for none
    const char* ownLine;  // nullptr: hidden
  };
  const Case cases[] = {
      {1, 0, nullptr},         {2, 1, nullptr},         {3, 2, nullptr},
      {4, -1, "4th Player 5"}, {5, -1, "5th Player 5"}, {6, -1, "6th Player 5"},
  };
  Spawn(kSix);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    // Computer shoppers above the player spend more, those below nothing.
    for (std::size_t i = 1; i < kSix.size(); ++i)
      Shopper(kSix[i]).purchasedAmount = static_cast<int>(i) < c.place ? 100.0 * static_cast<double>(10 - i) : 0.0;
    Shopper("Player").purchasedAmount = 5.0;
    board->UpdateScore();
    ASSERT_EQ(Order()[static_cast<std::size_t>(c.place - 1)], "Player");
    for (int line = 0; line < 3; ++line) EXPECT_EQ(Bg(line), line == c.tinted ? board->selfColor : board->otherColor);
    EXPECT_EQ(SelfLineShown(), c.ownLine != nullptr);
    if (c.ownLine != nullptr) {
      EXPECT_EQ(Line(3), c.ownLine);
    }
  }
}

// Equal amounts keep the order of the previous ranking, not the spawn order.
TEST_F(RankingTest, EqualAmountsKeepTheirPreviousOrder) {
  Spawn({"Player", "A", "B", "C"});
  Shopper("C").purchasedAmount = 30.0;
  Shopper("B").purchasedAmount = 20.0;
  board->UpdateScore();
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B", "Player", "A"}));
  for (const char* n : {"Player", "A", "B", "C"}) Shopper(n).purchasedAmount = 40.0;
  board->UpdateScore();
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B", "Player", "A"}));
  EXPECT_EQ(Line(2), "3rd Player 40");
  EXPECT_EQ(Bg(2), board->selfColor);
}

TEST_F(RankingTest, LargeAmountsShowInKForm) {
  Spawn({"Player", "A", "B"});
  Shopper("A").purchasedAmount = 12345.0;
  Shopper("B").purchasedAmount = 9999.4;
  Shopper("Player").purchasedAmount = 1234567.0;
  board->UpdateScore();
  EXPECT_EQ(Line(0), "1st Player 1,235K");
  EXPECT_EQ(Line(1), "2nd A 12.3K");
  EXPECT_EQ(Line(2), "3rd B 9,999");
}

// Fewer than three shoppers, or one that is gone: the empty places get an
// empty line and the ranking goes on with the others.
TEST_F(RankingTest, MissingShoppersLeaveEmptyLines) {
  Spawn({"Player", "A", "B"});
  Shopper("A").purchasedAmount = 3.0;
  tr::Destroy(Shopper("B").gameObject());
  world.Frame();
  board->UpdateScore();
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "Player"}));
  EXPECT_EQ(Line(0), "1st A 3");
  EXPECT_EQ(Line(1), "2nd Player 0");
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(Bg(1), board->selfColor);
}

TEST_F(RankingTest, LineTextUsesThPastTheThirdPlace) {
  const std::pair<int, const char*> cases[] = {
      {1, "1st N 7"},   {2, "2nd N 7"},   {3, "3rd N 7"},   {4, "4th N 7"},
      {11, "11th N 7"}, {21, "21th N 7"}, {22, "22th N 7"},
  };
  for (const auto& [place, text] : cases) EXPECT_EQ(IOLeaderboardService::LineText(place, "N", 7.0), text);
}

TEST_F(RankingTest, GameOverRowShowsPlaceNameAndAmount) {
  Spawn({"Player", "A"});
  Shopper("A").purchasedAmount = 12345.0;
  tr::GameObject& row = tr::Instantiate(MakePlayerScoreRowTemplate());
  auto& view = *row.GetComponent<PlayerScoreInfoView>();
  const glm::vec4 yours(0.2f, 0.6f, 1.0f, 1.0f);
  view.Fill(2, Shopper("A"), yours);
  EXPECT_EQ(view.index->text, "2nd");
  EXPECT_EQ(view.score->text, "A 12.3K");
  EXPECT_EQ(view.bg->color, yours);
  EXPECT_EQ(view.pv, &Shopper("A"));
}

}  // namespace
