/*
 * Ranks the shoppers by money spent and writes the result to the HUD. UpdateScore sorts the player
 * controller's own list in place, so other readers of that list see the new order and the next
 * ranking starts from it. Lines, tints and the crown are then set from that order, with
 * WriteLineText reusing each label's string.
 */
#include "game/match/IOLeaderboardService.h"

#include <algorithm>
#include <charconv>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/CrownView.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/utilities/CMath.h"

std::string IOLeaderboardService::LineText(int place, const std::string& name, double amount) {
  std::string line;
  WriteLineText(line, place, name, amount);
  return line;
}

void IOLeaderboardService::WriteLineText(std::string& out, int place, const std::string& name, double amount) {
  static constexpr const char* kPrefixes[] = {"1st ", "2nd ", "3rd "};
  out.clear();
  if (place >= 1 && place <= 3) {
    out += kPrefixes[place - 1];
  } else {
    // Sixteen characters hold a 32-bit int with its sign (at most 11), so the conversion cannot
    // run out of room and `ec` goes unread.
    char number[16];
    const auto [end, ec] = std::to_chars(number, number + sizeof number, place);
    out.append(number, end);
    out += "th ";
  }
  out += name;
  out += ' ';
  out += CMath::FormatNumberWithK(amount);
}

void IOLeaderboardService::UpdateScore() {
  const tr::Ref<PlayerController> controller = PlayerController::Current();
  if (!controller) return;
  std::vector<tr::Ref<PlayerView>>& players = controller->players;
  // Empty references go first, because the sort below reads through each one without a test.
  std::erase_if(players, [](const tr::Ref<PlayerView>& p) { return !p; });
  // A stable insertion sort: the list is nearly in order from the last
  // ranking, and it needs no buffer (a steady match allocates nothing).
  for (std::size_t i = 1; i < players.size(); ++i) {
    const tr::Ref<PlayerView> moving = players[i];
    const double amount = moving->purchasedAmount;
    std::size_t j = i;
    // The strict comparison keeps ties in order: in 5, 3, 5 the last shopper passes the 3 and
    // stops behind the first 5.
    for (; j > 0 && players[j - 1]->purchasedAmount < amount; --j) players[j] = players[j - 1];
    players[j] = moving;
  }

  for (std::size_t i = 0; i < 3; ++i) {
    if (!scores[i]) continue;
    if (i < players.size())
      WriteLineText(scores[i]->text, static_cast<int>(i) + 1, players[i]->Name, players[i]->purchasedAmount);
    else
      scores[i]->text.clear();
  }
  for (const auto& bg : leadboardScoreBgs)
    if (bg) bg->color = otherColor;

  const auto self = std::find_if(players.begin(), players.end(), [](const tr::Ref<PlayerView>& p) { return p->self; });
  // With no local shopper listed this equals the list size; the end checks below keep it from
  // being used as an index.
  const auto place = static_cast<std::size_t>(self - players.begin());
  const bool outsideTopThree = self != players.end() && place >= 3;
  if (outsideTopThree) {
    if (scores[3]) WriteLineText(scores[3]->text, static_cast<int>(place) + 1, (*self)->Name, (*self)->purchasedAmount);
  } else if (self != players.end() && leadboardScoreBgs[place]) {
    leadboardScoreBgs[place]->color = selfColor;
  }
  if (selfScore) selfScore->SetActive(outsideTopThree);

  if (players.empty() || !controller->crownView) return;
  CrownView& crown = *controller->crownView;
  if (players.front()->purchasedAmount > 0.0) crown.gameObject().SetActive(true);
  crown.target = &players.front()->transform();
}
