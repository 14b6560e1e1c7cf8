/*
 * Builds the page after a match in two stages. Start shows the balance, builds the ranking and
 * stores the best score, then either switches on the revive offer or goes straight to
 * ShowGameOverMenu, which shows the scores and offers. bestBefore_ links the stages: it is read
 * before this page stores anything, so the second stage can tell whether the best was raised. Rows
 * follow the order of the players list as it stands, so that list must be ranked before the page
 * starts.
 */
#include "game/screens/UIGameOver.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/IncentiveService.h"
#include "game/economy/StoreManager.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/RateService.h"
#include "game/game_flow/UI.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerScoreInfoView.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"
#include "game/screens/UIGameOverScore.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/screens/UIPurchase.h"
#include "game/services/SocialService.h"
#include "game/services/AdService.h"
#include "game/services/SoundManager.h"
#include "game/utilities/InstanceRegistry.h"

namespace {

// The slot is passed as a member pointer, so nothing is read from SoundManager until a live one is
// found.
void PlaySlot(tr::Ref<tr::AudioSource> SoundManager::*slot) {
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->*slot);
}

// Where the win effect bursts: in the 3D scene, in front of the camera and
// a little above the middle of the view, so it shows around the page.
constexpr float kEffectDistance = 7.0f;
constexpr float kEffectHeight = 1.5f;

}  // namespace

void UIGameOver::Awake() {
  RegisterInstance(Instance, *this);
  OnMessage<std::function<void(bool)>>("OnUIDisabling", [this](const auto& isFinished) { OnUIDisabling(isFinished); });
  // The page's intro animation calls it as the score lands.
  OnMessage("WinParticle", [this] { WinParticle(); });
}

void UIGameOver::Start() {
  // The boxes are handed over before ShowGameOverMenu can ask for the offer check.
  IncentiveService::AttachPage({tr::Ref<tr::Component>(this), watchAd, freeGift, unlockItem, watchAdButton,
                                freeGiftButton, unlockItemButton, fbLike});
  if (winParticle) winParticle->SetActive(false);
  PlaySlot(&SoundManager::gameOver);
  UIGamePlayCurrency::UpdateCurrency(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
  BuildRankingList();
  if (playerScoreInfoPrefabTransform) playerScoreInfoPrefabTransform->gameObject().SetActive(true);
  // The best is stored at once: a player who leaves while the revive offer
  // runs (Home, Replay and the shop stay usable) must not lose it.
  bestBefore_ = ScoreManager::GetBestScore();
  ScoreManager::SetBestScore([](bool) {});
  if (revivePanel && AdService::IsVideoAvailable())
    revivePanel->SetActive(true);
  else
    ShowGameOverMenu();
}

// Stacks one row per shopper and sizes the list to fit. With a rowSpacing of 108, place 1 sits at
// 0 and place 3 at -216, and three rows make the list 324 high. After the loop, place is one more
// than the number of rows, hence the subtraction in the height.
void UIGameOver::BuildRankingList() {
  const tr::Ref<PlayerController> players = PlayerController::Current();
  if (!players || !playerScoreInfoPrefab.valid() || !playerScoreInfoPrefabTransform) return;
  tr::Transform& list = *playerScoreInfoPrefabTransform;
  int place = 1;
  for (const tr::Ref<PlayerView>& shopper : players->players) {
    // An empty entry uses up no place: a shopper, a gap and another shopper are ranked 1 and 2,
    // with no hole between the rows.
    if (!shopper) continue;
    tr::GameObject& row = tr::Instantiate(playerScoreInfoPrefab, &list);
    row.transform().SetLocalScale(glm::vec3(1.0f));
    row.transform().SetLocalRotation(glm::identity<glm::quat>());
    // The engine has no layout groups: rows are stacked from the top of the
    // list by hand.
    if (auto* rect = row.GetComponent<tr::RectTransform>())
      rect->SetAnchoredPosition({0.0f, -static_cast<float>(place - 1) * rowSpacing});
    else
      row.transform().SetLocalPosition(glm::vec3(0.0f));
    row.SetActive(true);
    if (auto* view = row.GetComponent<PlayerScoreInfoView>())
      view->Fill(place, *shopper, shopper->self ? yourScoreBg : otherScoreBg);
    ++place;
  }
  // The list is as tall as its rows, so it scrolls when it is long.
  if (auto* rect = list.gameObject().GetComponent<tr::RectTransform>())
    rect->SetSizeDelta({rect->sizeDelta().x, static_cast<float>(place - 1) * rowSpacing});
}

void UIGameOver::ShowGameOverMenu() {
  if (afterMatchRuns_ > 0) return;
  // Counted before the steps run, so a call that comes back in while they are running is turned
  // away too.
  ++afterMatchRuns_;
  GlobalData::isToShowGameOverUI = true;
  ScoreManager::SetBestScore([](bool) {});
  // Compared with the value from before Start stored anything, as the stored best alone no longer
  // shows a change. An old best of 40 and a new one of 57 show the badge; an equal score does not.
  if (newBestBadge) newBestBadge->SetActive(ScoreManager::GetBestScore() > bestBefore_);
  SocialService::UnlockReachedAchievements(ScoreManager::score);
  UIGameOverScore::UpdateCurrentScore(ScoreManager::score);
  UIGameOverScore::UpdateBestScore(ScoreManager::GetBestScore());
  UIPurchasePageCurrency::UpdateCurrency(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
  if (RateService* rate = RateService::Instance.get(); rate != nullptr && rate->IsToShowDailyRating())
    rate->ShowRatingPopUp();
  if (IncentiveService* offers = IncentiveService::Instance.get()) offers->CheckOffer();
  // Has to come after the offer check, because only boxes that are switched on by then are given a
  // position.
  ArrangeOffers();
}

void UIGameOver::ArrangeOffers() {
  std::vector<tr::GameObject*> shown;
  for (const tr::Ref<tr::GameObject>& box : {watchAd, freeGift, unlockItem, fbLike})
    if (box && box->activeSelf()) shown.push_back(box.get());
  // Places the first box so that the row is centred on 0: three boxes at a spacing of 330 stand at
  // -330, 0 and 330, two at -165 and 165. The test for an empty row matters because size() is
  // unsigned and 0 - 1 would wrap to a huge number.
  const float first = -0.5f * offerSpacing * static_cast<float>(shown.size() > 0 ? shown.size() - 1 : 0);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const glm::vec2 at{first + offerSpacing * static_cast<float>(i), 0.0f};
    if (auto* rect = shown[i]->GetComponent<tr::RectTransform>())
      rect->SetAnchoredPosition(at);
    else
      shown[i]->transform().SetLocalPosition(glm::vec3(at, 0.0f));
  }
}

void UIGameOver::WinParticle() {
  if (!isToShowWinParticle || !winParticle) return;
  const tr::Ref<PlayerController> players = PlayerController::Current();
  const PlayerView* first = players && !players->players.empty() ? players->players.front().get() : nullptr;
  // Written as a negated comparison, so an amount that is not a number is turned away along with
  // zero and negative ones.
  if (first == nullptr || !first->self || !(first->purchasedAmount > 0.0)) return;
  PlaySlot(&SoundManager::win);
  // A camera at the origin with forward (0, 0, 1) and up (0, 1, 0) puts the effect at (0, 1.5, 7).
  // Without a main camera it plays where it already stands.
  if (const tr::Ref<tr::Camera> camera = tr::Camera::main()) {
    const tr::Transform& view = camera->transform();
    winParticle->transform().SetPosition(view.position() + view.forward() * kEffectDistance +
                                         view.up() * kEffectHeight);
  }
  // Switched on last, because that is what starts the effect and it should already be in position.
  winParticle->SetActive(true);
}

void UIGameOver::OnUIDisabling(const std::function<void(bool)>& isFinished) {
  // Calling an empty std::function throws, so a sender without a callback is simply not answered.
  if (isFinished) isFinished(true);
}
