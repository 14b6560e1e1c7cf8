// The longest names a player can choose, in the widest glyphs, on the
// screens that show names: the menu's name field, the match display's live
// board and the game-over rows. Every drawn glyph (shadow included) must lie
// inside its box on screen, and the name must be shown whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/game_flow/GameManager.h"
#include "game/state/GlobalData.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/PlayerScoreInfoView.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIGamePlay.h"
#include "tests/game/StoreFixture.h"

namespace {
using namespace tr;

const std::string kWide(16, 'W');
const std::string kWideToo(16, 'M');

struct ScreenBox {
  glm::vec2 lo{0.0f}, hi{0.0f};
};

ScreenBox ToScreen(const GameObject& obj, const CanvasRect& local) {
  Affine2 toScreen;
  glm::vec2 size, pivot;
  EXPECT_TRUE(ResolveElement(obj, toScreen, size, pivot)) << obj.name();
  const glm::vec2 a = toScreen.Apply({local.x, local.y});
  const glm::vec2 b = toScreen.Apply({local.xMax(), local.yMax()});
  return {glm::min(a, b), glm::max(a, b)};
}

ScreenBox BoxOf(const GameObject& obj) {
  Affine2 toScreen;
  glm::vec2 size, pivot;
  EXPECT_TRUE(ResolveElement(obj, toScreen, size, pivot)) << obj.name();
  return ToScreen(obj, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y});
}

// The text's glyphs lie inside `box` (half a pixel of rounding allowed),
// and nothing of `text` was cut.
void ExpectInside(Text& text, const ScreenBox& box, const std::string& what) {
  const ScreenBox glyphs = ToScreen(text.gameObject(), text.textBounds());
  EXPECT_GE(glyphs.lo.x, box.lo.x - 0.5f) << what << ": " << text.text;
  EXPECT_LE(glyphs.hi.x, box.hi.x + 0.5f) << what << ": " << text.text;
  EXPECT_GE(glyphs.lo.y, box.lo.y - 0.5f) << what << ": " << text.text;
  EXPECT_LE(glyphs.hi.y, box.hi.y + 0.5f) << what << ": " << text.text;
  EXPECT_EQ(text.characterCount(), static_cast<int>(text.text.size())) << what << " cut: " << text.text;
}

class LongNamesTest : public store_test::StoreTest {
 protected:
  LongNamesTest() : StoreTest({.ui = true, .physics = true, .animation = true}) {
    LoadStore(store_test::FixtureLayout("small_store.json"),
              [](nlohmann::json& layout) { layout["tuning"]["maxAIPlayers"] = 5; });
  }
  // The match's shoppers with the widest names and five-figure amounts.
  void Spawn() {
    ShowMatchDisplay();
    world.Frame();
    SpawnShoppers();
    GlobalData::isToMove = true;
    double amount = 88888.0;
    for (std::size_t i = 0; i < players().players.size(); ++i) {
      PlayerView& p = *players().players[i];
      p.Name = i % 2 == 0 ? kWide : kWideToo;
      p.purchasedAmount = amount;
      amount -= 9876.0;
    }
  }
};

TEST_F(LongNamesTest, TheNameFieldShowsTheWholeNameInsideItsFace) {
  std::vector<InputField*> fields = All<InputField>();
  ASSERT_EQ(fields.size(), 1u);
  InputField& field = *fields[0];
  field.SetText(kWide);
  world.Frame();
  Transform* face = field.transform().Find("Face");
  ASSERT_NE(face, nullptr);
  ExpectInside(*field.textComponent, BoxOf(face->gameObject()), "name field");
}

TEST_F(LongNamesTest, TheLiveBoardKeepsEveryLineInsideItsBackground) {
  Spawn();
  // The player last, so the own line under the top three shows too.
  player().purchasedAmount = 1.0;
  IOLeaderboardService& board = *UIGamePlay::Instance->IoLeaderboard;
  board.UpdateScore();
  world.Frame();
  ASSERT_TRUE(board.selfScore->activeSelf());
  for (std::size_t i = 0; i < board.scores.size(); ++i) {
    Text& line = *board.scores[i];
    ASSERT_TRUE(line.text.find(kWide) != std::string::npos || line.text.find(kWideToo) != std::string::npos)
        << line.text;
    ExpectInside(line, BoxOf(line.transform().parent()->gameObject()), "board line " + std::to_string(i));
  }
}

TEST_F(LongNamesTest, TheGameOverRowsKeepPlaceNameAndAmountInsideTheRow) {
  Spawn();
  GameManager::DoGameOver();
  world.Frame();
  if (!GlobalData::isToShowGameOverUI && UIGameOver::Instance) UIGameOver::Instance->ShowGameOverMenu();
  world.Seconds(1.0);
  const std::vector<PlayerScoreInfoView*> rows = All<PlayerScoreInfoView>();
  ASSERT_EQ(rows.size(), players().players.size());
  for (PlayerScoreInfoView* row : rows) {
    const ScreenBox box = BoxOf(row->bg->gameObject());
    ExpectInside(*row->score, box, "row");
    ExpectInside(*row->index, box, "place");
    // The place ends before the name begins.
    EXPECT_LT(ToScreen(row->index->gameObject(), row->index->textBounds()).hi.x,
              ToScreen(row->score->gameObject(), row->score->textBounds()).lo.x)
        << row->score->text;
  }
}

}  // namespace
