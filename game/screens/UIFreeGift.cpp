/*
 * Runs the free coin box from its drop to the payout, with phase_ and isToClose deciding which
 * taps count. OnEnable starts Arrive, a tap reaches OpenGiftBox, and StartToOpen spends the offer,
 * waits a second and pays through GetRandomGiftValue. OnDisable shows the coin group again, so it
 * returns however the panel is switched off.
 */
#include "game/screens/UIFreeGift.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/economy/IncentiveService.h"
#include "game/economy/StoreManager.h"
#include "game/screens/UIButton.h"
#include "game/services/SoundManager.h"
#include "game/utilities/Actions.h"

void UIFreeGift::OnEnable() {
  Instance = this;
  ShowRubyParent(false);
  // A panel closed after an opening comes back closed and ready again.
  isToClose = true;
  if (tutorial) tutorial->SetActive(true);
  if (backButton) backButton->SetActive(true);
  if (UIGiftBoxAnimator) UIGiftBoxAnimator->Play("Idle");
  StartRoutine(Arrive());
}

void UIFreeGift::OnDisable() {
  if (Instance.get() == this) Instance = {};
  phase_ = GiftPhase::Closed;
  ShowRubyParent(true);
}

tr::Routine UIFreeGift::Arrive() {
  phase_ = GiftPhase::Arriving;
  if (UIGiftBox) UIGiftBox->SetActive(true);
  if (UIGiftValue) UIGiftValue->gameObject().SetActive(false);
  const tr::Ref<tr::GameObject> holder = UIGiftBoxHolder;
  if (holder) {
    holder->transform().SetLocalPosition(DROP_FROM);
    tr::Routine drop = ArriveAndSettle(*this, holder, {1.0f, 0.75f, 0.0f});
    co_await drop;
  }
  // A tap during the drop has moved the panel on already.
  if (phase_ == GiftPhase::Arriving) phase_ = GiftPhase::Waiting;
}

void UIFreeGift::OpenGiftBox() {
  // A tap while the box is still dropping counts; a running opening is refused through isToClose,
  // not through the phase.
  if (!isToClose || phase_ == GiftPhase::Opened || phase_ == GiftPhase::Closed) return;
  StartRoutine(StartToOpen());
}

tr::Routine UIFreeGift::StartToOpen() {
  // Both records are written before the wait, so the offer counts as taken from the start of the
  // opening and not from the payout.
  IncentiveService::SaveCurrentTime(IncentiveService::DAILY_OFFER_TIME);
  IncentiveService::SetFlagToFirstTimeOffer();
  isToClose = false;
  phase_ = GiftPhase::Opening;
  if (tutorial) tutorial->SetActive(false);
  if (backButton) backButton->SetActive(false);
  if (UIGiftBoxAnimator) UIGiftBoxAnimator->SetTrigger("triggerToOpen");
  co_await tr::WaitForSeconds{1.0f};
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->celebrate);
  if (UIGiftBox) UIGiftBox->SetActive(false);
  // Pays and fills in the label while it is still hidden, so it appears with the new amount
  // already in place.
  GetRandomGiftValue();
  if (UIGiftValue) UIGiftValue->gameObject().SetActive(true);
  if (coinParticleSystem) coinParticleSystem->Play();
  if (backButton) backButton->SetActive(true);
  isToClose = true;
  phase_ = GiftPhase::Opened;
}

void UIFreeGift::GetRandomGiftValue() {
  // The range follows the array's size. Both entries are 20, so either index pays 20 coins.
  const int amount = giftvalues[static_cast<std::size_t>(tr::Random::Range(0, static_cast<int>(giftvalues.size())))];
  StoreManager::GiveProduct(StoreManager::DEFAULT_VIRTUAL_CURENCY, amount);
  if (UIGiftValue) UIGiftValue->text = std::to_string(amount);
}

void UIFreeGift::Back() {
  if (!isToClose) return;
  UIButton::PlayButtonSound();
}

bool UIFreeGift::Close() {
  if (!isToClose) return false;
  Back();
  gameObject().SetActive(false);
  return true;
}
