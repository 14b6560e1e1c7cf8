/*
 * Builds the leaderboard and achievement lists as rows of UI elements made in code. Both Refresh
 * methods work the same way: they clear the old rows, read the records from SocialService, place
 * one box per record with its labels as children, and size the list to the number of rows. The
 * helpers in the unnamed namespace hold the shared geometry, so both screens differ only in row
 * height and content. Without a service the leaderboard shows as empty, while the achievements
 * page stops after clearing its rows.
 */
#include "game/screens/UIGameServicesPages.h"

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/ScreenStyle.h"
#include "game/services/SocialService.h"
#include "game/utilities/CMath.h"

using S = ScreenStyle;
using L = ScreenLayout;

namespace {

constexpr float kRowWidth = 900.0f;
constexpr glm::vec4 kMuted = Colors::RGBA(255, 255, 255, 170);

void AnswerAtOnce(const std::function<void(bool)>& done) {
  if (done) done(true);
}

// The children are gathered first and destroyed afterwards, so the walk over the child list does
// not depend on what Destroy does to that list.
void ClearRows(tr::RectTransform& rows) {
  std::vector<tr::GameObject*> old;
  for (tr::Transform* child : rows.transform().children()) old.push_back(&child->gameObject());
  for (tr::GameObject* g : old) tr::Destroy(*g);
}

// A row's box, `index` rows from the top of the list.
tr::GameObject& Row(tr::RectTransform& rows, std::size_t index, float height, const glm::vec4& color) {
  // Rows hang down from the top edge, so y is negative: index 2 at height 120 gives -240. The box
  // itself is 14 units shorter than its slot, here 106, which leaves the gap between rows.
  const float y = -static_cast<float>(index) * height;
  tr::GameObject& row = S::Element("Row", rows.transform(), {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {kRowWidth, height - 14.0f}});
  S::Rounded("Bg", row.transform(), L::Centre({0.0f, 0.0f}, {kRowWidth, height - 14.0f}), 40.0f, color);
  return row;
}

// Only the height changes; the width stays as the scene set it. Three rows of 120 give 360, and an
// empty list gives 0. The height passed here must match the one given to Row, or the content ends
// before or after its last row.
void FitRows(tr::RectTransform& rows, std::size_t count, float height) {
  rows.SetSizeDelta({rows.sizeDelta().x, static_cast<float>(count) * height});
}

// "YYYY-MM-DD" of a stamp "YYYY-MM-DDTHH:MM:SS".
std::string Day(const std::string& stamp) { return stamp.substr(0, stamp.find('T')); }

}  // namespace

void UILeaderboard::Awake() { OnMessage<std::function<void(bool)>>("OnUIDisabling", AnswerAtOnce); }

void UILeaderboard::Refresh() {
  if (!rows) return;
  ClearRows(*rows);
  const SocialService* social = SocialService::Instance.get();
  // A missing service counts as an empty board, so the steps below still run and show the empty
  // text.
  const std::vector<LeaderboardEntry> top =
      social != nullptr ? social->TopScores(MAX_ROWS) : std::vector<LeaderboardEntry>{};
  for (std::size_t i = 0; i < top.size(); ++i) {
    const LeaderboardEntry& e = top[i];
    tr::GameObject& row = Row(*rows, i, ROW_HEIGHT, e.self ? S::SELF_ROW : S::OTHER_ROW);
    tr::Transform& t = row.transform();
    S::Label("Rank", t, L::Centre({-370.0f, 0.0f}, {140.0f, 80.0f}), CMath::GetIndexPostFix(e.rank), S::LABEL_SIZE,
             e.rank == 1 ? S::GOLD : S::WHITE);
    // An entry stored without a name is shown as "YOU".
    S::Label("Name", t, L::Centre({-60.0f, 16.0f}, {460.0f, 64.0f}), e.name.empty() ? "YOU" : e.name, S::BODY_SIZE,
             S::WHITE, tr::TextAnchor::MiddleLeft);
    S::Label("Date", t, L::Centre({-60.0f, -30.0f}, {460.0f, 40.0f}), Day(e.date), S::CAPTION_SIZE * 0.8f, kMuted,
             tr::TextAnchor::MiddleLeft);
    S::Label("Score", t, L::Centre({300.0f, 0.0f}, {260.0f, 80.0f}), "$" + CMath::FormatNumberWithK(static_cast<double>(e.score)),
             S::LABEL_SIZE, S::WHITE, tr::TextAnchor::MiddleRight);
  }
  FitRows(*rows, top.size(), ROW_HEIGHT);
  if (emptyText) emptyText->gameObject().SetActive(top.empty());
  if (ownRank) {
    // Asked separately from the top rows, because the player may rank below the last row shown.
    const std::optional<LeaderboardEntry> own = social != nullptr ? social->OwnScore() : std::nullopt;
    ownRank->text = own ? fmt::format("YOUR RANK: {}  ${}", CMath::GetIndexPostFix(own->rank),
                                      CMath::FormatNumberWithK(static_cast<double>(own->score)))
                        : std::string("NO SCORE YET");
  }
}

void UIAchievements::Awake() { OnMessage<std::function<void(bool)>>("OnUIDisabling", AnswerAtOnce); }

void UIAchievements::Refresh() {
  if (!rows) return;
  ClearRows(*rows);
  const SocialService* social = SocialService::Instance.get();
  if (social == nullptr) return;
  const std::vector<AchievementRecord> states = social->AchievementStates();
  std::size_t unlocked = 0;
  std::size_t i = 0;
  // The states are matched to the thresholds by position: the record at index i belongs to the
  // i-th entry of ACHIEVEMENT_IDS. Both must keep the same order, and at() throws if there are
  // fewer records than thresholds.
  for (const auto& [threshold, id] : social->ACHIEVEMENT_IDS) {
    const AchievementRecord& a = states.at(i);
    unlocked += a.unlocked ? 1 : 0;
    tr::GameObject& row = Row(*rows, i, ROW_HEIGHT, a.unlocked ? S::SELF_ROW : S::OTHER_ROW);
    tr::Transform& t = row.transform();
    S::Disc("Badge", t, L::Centre({-370.0f, 0.0f}, glm::vec2(100.0f)), a.unlocked ? S::GOLD : Colors::RGBA(255, 255, 255, 60));
    S::Icon("Icon", t, L::Centre({-370.0f, 0.0f}, glm::vec2(60.0f)), a.unlocked ? tr::SpriteShape::Crown : tr::SpriteShape::Lock,
            a.unlocked ? S::GOLD_DARK : kMuted);
    // Thresholds are kept in points, so they are converted to dollars for the goal text.
    const double dollars = threshold * SocialService::DOLLARS_PER_POINT;
    S::Label("Goal", t, L::Centre({30.0f, 22.0f}, {620.0f, 64.0f}),
             fmt::format("SPEND ${} IN A MATCH", CMath::FormatNumberWithK(dollars)), S::BODY_SIZE, S::WHITE,
             tr::TextAnchor::MiddleLeft);
    S::Label("State", t, L::Centre({30.0f, -32.0f}, {620.0f, 48.0f}),
             a.unlocked ? fmt::format("UNLOCKED {}", Day(a.date)) : std::string("LOCKED"), S::CAPTION_SIZE,
             a.unlocked ? S::GOLD : kMuted, tr::TextAnchor::MiddleLeft);
    ++i;
  }
  // After the loop i equals the number of rows built, so it serves as both the list length and the
  // total in the summary.
  FitRows(*rows, i, ROW_HEIGHT);
  if (summary) summary->text = fmt::format("{} OF {} UNLOCKED", unlocked, i);
}
