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
