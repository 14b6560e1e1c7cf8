#include "game/screens/UIRevive.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/game_flow/GameManager.h"
#include "game/game_flow/Navigation.h"
#include "game/screens/UIGameOver.h"
#include "game/services/AdService.h"
#include "game/services/SoundManager.h"
#include "game/utilities/InstanceRegistry.h"

void UIRevive::Awake() { RegisterInstance(Instance, *this); }

void UIRevive::OnEnable() {
  deltaTime = 1.0f;
  counting_ = true;
}

void UIRevive::Update() {
  if (!counting_) return;
  // A revive (or any reload) is under way: the page goes with the scene,
  // and its after-match steps must not start now.
  if (const Navigation* nav = Navigation::Instance.get(); nav != nullptr && nav->IsLoading()) return;
  if (deltaTime > 0.0f) {
    deltaTime -= tr::Time::deltaTime / OFFER_SECONDS;
    if (deltaTime < SKIP_FROM && skipButton) skipButton->SetActive(true);
    if (reviveCounterImage) reviveCounterImage->fillAmount = deltaTime > 0.0f ? deltaTime : 0.0f;
    return;
  }
  Finish();
}

void UIRevive::Finish() {
  counting_ = false;
  gameObject().SetActive(false);
  if (UIGameOver* page = UIGameOver::Instance.get()) page->ShowGameOverMenu();
}

void UIRevive::Revive() {
  if (!counting_) return;
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->button);
  const tr::Ref<UIRevive> self(*this);
  AdService::ShowVideoAd([self](bool isRewarded) {
    if (!isRewarded) return;
    // The match comes back: the offer ends here, without the after-match
    // steps.
    if (self) self->counting_ = false;
    GameManager::DoRevive();
  });
}

void UIRevive::Close() {
  if (!counting_) return;
  Finish();
}
