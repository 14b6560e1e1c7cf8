#include "game/match/IOLeaderboardService.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/CrownView.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/utilities/CMath.h"

std::string IOLeaderboardService::LineText(int place, const std::string& name, double amount) {
  static constexpr const char* kPrefixes[] = {"1st ", "2nd ", "3rd "};
  std::string line = place >= 1 && place <= 3 ? std::string(kPrefixes[place - 1]) : std::to_string(place) + "th ";
  line += name;
  line += ' ';
  line += CMath::FormatNumberWithK(amount);
  return line;
}

void IOLeaderboardService::UpdateScore() {
  const tr::Ref<PlayerController> controller = PlayerController::Current();
  if (!controller) return;
  std::vector<tr::Ref<PlayerView>>& players = controller->players;
  std::erase_if(players, [](const tr::Ref<PlayerView>& p) { return !p; });
  std::stable_sort(players.begin(), players.end(), [](const tr::Ref<PlayerView>& a, const tr::Ref<PlayerView>& b) {
    return a->purchasedAmount > b->purchasedAmount;
  });

  for (std::size_t i = 0; i < 3; ++i) {
    if (!scores[i]) continue;
    scores[i]->text = i < players.size()
                          ? LineText(static_cast<int>(i) + 1, players[i]->Name, players[i]->purchasedAmount)
                          : std::string();
  }
  for (const auto& bg : leadboardScoreBgs)
    if (bg) bg->color = otherColor;

  const auto self = std::find_if(players.begin(), players.end(), [](const tr::Ref<PlayerView>& p) { return p->self; });
  const auto place = static_cast<std::size_t>(self - players.begin());
  const bool outsideTopThree = self != players.end() && place >= 3;
  if (outsideTopThree) {
    if (scores[3]) scores[3]->text = LineText(static_cast<int>(place) + 1, (*self)->Name, (*self)->purchasedAmount);
  } else if (self != players.end() && leadboardScoreBgs[place]) {
    leadboardScoreBgs[place]->color = selfColor;
  }
  if (selfScore) selfScore->SetActive(outsideTopThree);

  if (players.empty() || !controller->crownView) return;
  CrownView& crown = *controller->crownView;
  if (players.front()->purchasedAmount > 0.0) crown.gameObject().SetActive(true);
  crown.target = &players.front()->transform();
}

namespace {

constexpr float kBoardWidth = 500.0f;
constexpr float kLineHeight = 66.0f;
constexpr float kLineGap = 10.0f;
constexpr float kSelfGap = 22.0f;  // extra space above the player's own line

// A rounded line at `top` units below the board's top edge, with its text.
tr::Image& MakeLine(tr::Transform& board, const char* name, float top, const glm::vec4& color,
                    tr::Ref<tr::Text>& text) {
  tr::GameObject& line = tr::CreateUIObject(name, &board);
  tr::RectTransform& rect = *line.GetComponent<tr::RectTransform>();
  rect.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f));
  rect.SetPivot(glm::vec2(0.5f, 1.0f));
  rect.SetSizeDelta(glm::vec2(0.0f, kLineHeight));
  rect.SetAnchoredPosition(glm::vec2(0.0f, -top));
  auto& bg = line.AddComponent<tr::Image>();
  bg.sprite = tr::Sprite::RoundedRect(kLineHeight * 0.5f);
  bg.type = tr::ImageType::Sliced;
  bg.color = color;
  bg.raycastTarget = false;

  tr::GameObject& label = tr::CreateUIObject("Text", &line.transform());
  tr::RectTransform& labelRect = *label.GetComponent<tr::RectTransform>();
  labelRect.Stretch();
  labelRect.SetOffsetMin(glm::vec2(26.0f, 0.0f));
  labelRect.SetOffsetMax(glm::vec2(-20.0f, 0.0f));
  auto& t = label.AddComponent<tr::Text>();
  t.fontSize = 34.0f;
  t.alignment = tr::TextAnchor::MiddleLeft;
  t.horizontalOverflow = tr::HorizontalWrapMode::Overflow;
  t.color = glm::vec4(1.0f);
  t.effect = tr::TextEffect::Shadow;
  t.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
  t.raycastTarget = false;
  text = &t;
  return bg;
}

void BuildBoard(tr::GameObject& root) {
  tr::RectTransform& rect = tr::EnsureRectTransform(root);
  rect.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
  rect.SetPivot(glm::vec2(0.0f, 1.0f));
  rect.SetSizeDelta(glm::vec2(kBoardWidth, 4.0f * kLineHeight + 2.0f * kLineGap + kSelfGap));
  auto& board = root.AddComponent<IOLeaderboardService>();
  static constexpr const char* kNames[] = {"First", "Second", "Third"};
  for (std::size_t i = 0; i < 3; ++i) {
    const float top = static_cast<float>(i) * (kLineHeight + kLineGap);
    board.leadboardScoreBgs[i] = &MakeLine(root.transform(), kNames[i], top, board.otherColor, board.scores[i]);
  }
  const float selfTop = 3.0f * kLineHeight + 2.0f * kLineGap + kSelfGap;
  tr::Image& own = MakeLine(root.transform(), "SelfScore", selfTop, board.selfColor, board.scores[3]);
  board.selfScore = &own.gameObject();
  own.gameObject().SetActive(false);
}

}  // namespace

tr::Template MakeLeaderboardBoard() { return tr::Template{"LeaderboardBoard", BuildBoard}; }
