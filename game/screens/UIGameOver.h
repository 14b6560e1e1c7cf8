#pragma once
// The game-over page: ranks every shopper of the match with place, name and
// amount, shows the score and the best score, stores a new best score, and
// holds the offer boxes that the offer schedule shows.
//
// Start of the page: the win effect is hidden, the game-over sound plays,
// the coin balance is shown, the ranking list is built from the shoppers'
// list (kept in ranking order by the live board), then ShowGameOverMenu.
#include <functional>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace tr {
class Transform;
}

class UIGameOver : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UIGameOver> Instance;
  // Not read by any operation.
  float WaitSeconds = 0.5f;
  // The win effect: it plays when switched on and switches itself off when
  // done (a ParticleEffects). Hidden when the page starts.
  tr::Ref<tr::GameObject> winParticle;
  // The offer boxes (coins for a video, the free gift, a character
  // unlock) and the social-page box; built hidden. Each offer box holds
  // the button that slides in when the offer schedule shows it.
  tr::Ref<tr::GameObject> watchAd, freeGift, unlockItem, fbLike;
  tr::Ref<tr::GameObject> watchAdButton, freeGiftButton, unlockItemButton;
  // A label of the page; not driven by code.
  tr::Ref<tr::GameObject> highScoreLabel;
  // The "NEW BEST" badge on the high-score label, built hidden: shown when
  // this match raised the stored best.
  tr::Ref<tr::GameObject> newBestBadge;
  // The revive offer (a UIRevive), built inactive. It comes on when the
  // page starts and a video can be shown now; the after-match steps then
  // wait until it ends.
  tr::Ref<tr::GameObject> revivePanel;
  // One row of the ranking list (its root carries a PlayerScoreInfoView),
  // and the list container the rows go under, top to bottom.
  tr::Template playerScoreInfoPrefab;
  tr::Ref<tr::Transform> playerScoreInfoPrefabTransform;
  // Scene setting: whether WinParticle shows the effect.
  bool isToShowWinParticle = false;
  // Row backgrounds: the local player's row, and every other row.
  glm::vec4 yourScoreBg{0.25f, 0.61f, 1.0f, 0.92f};
  glm::vec4 otherScoreBg{0.08f, 0.09f, 0.22f, 0.6f};
  // Distance between the centres of two shown offer boxes, canvas units:
  // the shown boxes are spread along their row, centred.
  float offerSpacing = 330.0f;
  // Vertical distance from one row's top to the next, canvas units.
  float rowSpacing = 108.0f;

  // The after-match steps: GlobalData::isToShowGameOverUI, a new best
  // score stored, then the score and the stored best shown (so a new best
  // shows in the frame it is stored), the shop's coin display refreshed,
  // the rating prompt when it is due and the offer check. Once per page:
  // later calls (the revive offer ending after the page ran them) do
  // nothing.
  void ShowGameOverMenu();
  // How many times this page has run the after-match steps (0 or 1).
  [[nodiscard]] int afterMatchRuns() const noexcept { return afterMatchRuns_; }
  // With isToShowWinParticle and the player's shopper first in the
  // ranking with something spent: the win sound and the effect; otherwise
  // nothing.
  void WinParticle();
  // Page contract: answers isFinished(true) at once.
  void OnUIDisabling(const std::function<void(bool)>& isFinished);
  // Spreads the offer boxes that show along their row, centred; called
  // after the offer check and whenever a taken offer leaves.
  void ArrangeOffers();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void BuildRankingList();
  int afterMatchRuns_ = 0;
  int bestBefore_ = 0;  // the stored best when the page came
};
