/*
 * Sells one drawn character through a gift box, moving phase_ from Closed through Arriving,
 * Waiting and Opening to Opened. OnEnable resets the panel, draws a locked character into giftId_
 * and starts Arrive; a tap reaches OpenGiftBox, which pays first and only then starts StartToOpen.
 * info joins the two halves: it stays empty until the purchase has gone through, and neither
 * ShowcaseCharacter nor Back touches a character without it. Awake has to run before the first
 * OnEnable, because it records the parent and position that each arrival gives back to the box.
 */
#include "game/screens/UICharacterGift.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/economy/PurchaseManager.h"
#include "game/economy/StoreManager.h"
#include "game/screens/UIButton.h"
#include "game/services/SoundManager.h"
#include "game/utilities/Actions.h"

namespace {

// Takes the member's address rather than the sound itself, so the slot is read only once a live
// SoundManager has been found.
void Play(tr::Ref<tr::AudioSource> SoundManager::*slot) {
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->*slot);
}

}  // namespace

void UICharacterGift::Awake() {
  if (UIGiftBox) {
    boxParent_ = UIGiftBox->transform().parent();
    boxPosition_ = UIGiftBox->transform().localPosition();
  }
}

void UICharacterGift::OnEnable() {
  Instance = this;
  ShowRubyParent(false);
  isToClose = true;
  isFinished = false;
  info = {};
  // Back in the trolley, shut, off screen, for a fresh arrival.
  if (UIGiftBox && boxParent_) {
    // StartToOpen hangs the box on the panel itself and moves it, so without this step a second
    // arrival would bring an empty trolley.
    UIGiftBox->transform().SetParent(boxParent_.get(), false);
    UIGiftBox->transform().SetLocalPosition(boxPosition_);
  }
  if (UIGiftBoxHolder) UIGiftBoxHolder->transform().SetLocalScale(glm::vec3(1.0f));
  if (UIGiftBoxAnimator) UIGiftBoxAnimator->Play("Idle");
  if (UICar) UICar->transform().SetLocalPosition(carStart);
  if (UICharacterShowCase) UICharacterShowCase->SetActive(false);
  if (UIBackButton) UIBackButton->SetActive(true);
  if (tutorial) tutorial->SetActive(true);
  if (notice) notice->gameObject().SetActive(false);

  PurchaseManager* roster = PurchaseManager::Instance.get();
  // A missing roster and a roster with nothing locked both end as an empty id, and the panel then
  // treats them alike.
  giftId_ = roster != nullptr ? roster->DrawLockedCharacter() : std::string();
  const CoinItem* item = giftId_.empty() ? nullptr : StoreManager::Find(giftId_);
  if (UIUseCoinButton) UIUseCoinButton->SetActive(item != nullptr);
  if (priceText && item != nullptr) priceText->text = std::to_string(item->price);
  if (giftInfo && !giftId_.empty()) {
    // The object's name carries the id: ShowcaseCharacter reads it back from info to dress the
    // model.
    giftInfo->gameObject().SetName(giftId_);
    PurchaseManager::Lock(*giftInfo);
  }
  // Must follow the reset above, which switches the notice off. The box still drives in when
  // nothing is left, and a tap then only repeats this line.
  if (item == nullptr) Say(NONE_LEFT);
  StartRoutine(Arrive());
}

void UICharacterGift::OnDisable() {
  // Leaves Instance alone when another panel has taken it over in the meantime.
  if (Instance.get() == this) Instance = {};
  phase_ = GiftPhase::Closed;
}

tr::Routine UICharacterGift::Arrive() {
  phase_ = GiftPhase::Arriving;
  if (UIGiftBox) UIGiftBox->SetActive(true);
  tr::Routine drive = ArriveAndSettle(*this, UICar, {0.9f, 1.0f, 0.0f});
  co_await drive;
  // A tap during the drive has already set Opening, and a switched-off panel is Closed; neither
  // may be turned back into Waiting.
  if (phase_ == GiftPhase::Arriving) phase_ = GiftPhase::Waiting;
}

void UICharacterGift::Say(const char* text) {
  if (!notice) return;
  notice->text = text;
  notice->gameObject().SetActive(true);
}

void UICharacterGift::OpenGiftBox() {
  if (!isToClose || isFinished || phase_ == GiftPhase::Closed) return;
  const CoinItem* item = giftId_.empty() ? nullptr : StoreManager::Find(giftId_);
  if (item == nullptr || StoreManager::IsPurchased(giftId_)) {
    // Nothing locked is left to give (bought elsewhere meanwhile).
    Say(NONE_LEFT);
    return;
  }
  const std::string currency = item->virtualCurrencyID.empty() ? StoreManager::DEFAULT_VIRTUAL_CURENCY
                                                               : item->virtualCurrencyID;
  // Compared before the purchase so that a refusal can be explained: at a price of 250, a balance
  // of 100 gives NOT_ENOUGH_COINS, while 300 gives NOT_SAVED.
  const bool affordable = StoreManager::GetBalance(currency) >= item->price;
  if (!StoreManager::Buy(giftId_)) {
    tr::Log::Line("The character gift \"{}\" was not bought; nothing was granted", giftId_);
    Play(&SoundManager::notEnoughVC);
    Say(affordable ? NOT_SAVED : NOT_ENOUGH_COINS);
    return;
  }
  info = giftInfo;
  // From here OpenGiftBox, Back and Close all return early, until StartToOpen sets the flag again.
  isToClose = false;
  StartRoutine(StartToOpen());
}

tr::Routine UICharacterGift::StartToOpen() {
  phase_ = GiftPhase::Opening;
  if (UIBackButton) UIBackButton->SetActive(false);
  if (UIUseCoinButton) UIUseCoinButton->SetActive(false);
  if (tutorial) tutorial->SetActive(false);
  if (notice) notice->gameObject().SetActive(false);
  const tr::Ref<tr::GameObject> car = UICar;
  const tr::Ref<tr::GameObject> box = UIGiftBox;
  // The box stays where it is while the trolley drives off.
  if (box) box->transform().SetParent(&transform(), true);
  if (car) {
    tr::Routine windUp = Actions::Move(*car, {20.0f, 0.0f, 0.0f}, 0.2f);
    co_await windUp;
  }
  // The box's move and zoom are started without being awaited, so they run alongside the trolley's
  // departure, which is awaited below.
  if (box) StartRoutine(Actions::Move(*box, glm::vec3(0.0f), 0.2f));
  if (UIGiftBoxHolder) StartRoutine(Actions::ZoomTo(*UIGiftBoxHolder, {1.5f, 1.5f, 0.0f}, 0.2f));
  if (car) {
    tr::Routine away = Actions::Move(*car, {-850.0f, 0.0f, 0.0f}, 0.2f);
    co_await away;
  }
  if (UIGiftBoxAnimator) UIGiftBoxAnimator->SetTrigger("triggerToOpen");
  co_await tr::WaitForSeconds{1.0f};
  Play(&SoundManager::celebrate);
  if (particle) particle->Play();
  if (box) box->SetActive(false);
  ShowcaseCharacter();
  if (UIBackButton) UIBackButton->SetActive(true);
  isToClose = true;
  // isToClose is true again for the close button, so this flag is what keeps further taps from
  // reaching the purchase.
  isFinished = true;
  phase_ = GiftPhase::Opened;
}

void UICharacterGift::ShowcaseCharacter() {
  if (!info) return;
  PurchaseManager::Unlock(*info);
  if (UICharacterMeshParent && dressModel) dressModel(*UICharacterMeshParent, info->gameObject().name());
  if (UICharacterShowCase) UICharacterShowCase->SetActive(true);
}

void UICharacterGift::Back() {
  if (!isToClose) return;
  UIButton::PlayButtonSound();
  if (info)
    if (PurchaseManager* roster = PurchaseManager::Instance.get()) roster->Select(*info, true);
  ShowRubyParent(true);
}

bool UICharacterGift::Close() {
  // Tested here as well as in Back, since Back returns nothing and the panel must not be switched
  // off during an opening.
  if (!isToClose) return false;
  Back();
  gameObject().SetActive(false);
  return true;
}
