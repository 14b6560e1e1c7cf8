/*
 * Drives the character shop page through two event subscriptions. The carousel's OnSelect reports
 * the entry the user stopped at, and an owned one is passed to PurchaseManager as the selection.
 * PurchaseManager's OnSelectItem reports the outcome, which either moves the chosen mark or starts
 * the reaction to missing coins. Update turns keyboard, pad and wheel input into carousel steps,
 * or into a selection of the centred entry. The stored skin key is what RefreshChosen reads to
 * decide which entry carries the mark.
 */
#include "game/screens/UIPurchase.h"

#include <functional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "game/economy/PurchaseManager.h"
#include "game/economy/ScrollSnapLayoutGroup.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/utilities/Actions.h"
#include "game/utilities/InstanceRegistry.h"

namespace {

constexpr const char* PURCHASE_SCENE = "purchase_scene";
// The child of an entry that marks the chosen character.
constexpr const char* CHOSEN_MARK = "Chosen";
// The shake has three such steps, so it lasts about 0.3 seconds in all.
constexpr float SHAKE_STEP_SECONDS = 0.1f;
constexpr float SHAKE_DISTANCE = 9.0f;
// The pad's stick counts as pushed beyond this, and released below half of it.
constexpr float STICK_PUSH = 0.6f;

}  // namespace

void UIPurchase::Awake() {
  RegisterInstance(Instance, *this);
  // The page has no exit animation.
  OnMessage<std::function<void(bool)>>("OnUIDisabling", [](const auto& isFinished) {
    if (isFinished) isFinished(true);
  });
}

void UIPurchase::OnEnable() {
  AnalyticsService::Report(PURCHASE_SCENE);
  // The handler holds a Ref instead of a bare this, so a call that comes after the page is
  // destroyed finds it empty and does nothing.
  const tr::Ref<UIPurchase> self(*this);
  selectToken_ = PurchaseManager::OnSelectItem.Add([self](ItemInfo& info, bool notEnough) {
    if (self) self->OnSelectItem(info, notEnough);
  });
}

// Pairs with OnEnable: a disabled page does not react to selections, and enabling it again does
// not leave two handlers behind.
void UIPurchase::OnDisable() { PurchaseManager::OnSelectItem.Remove(selectToken_); }

void UIPurchase::Start() {
  const int balance = tr::Preferences::GetInt(StoreManager::DEFAULT_VIRTUAL_CURENCY);
  UIGamePlayCurrency::UpdateCurrency(balance);
  UIPurchasePageCurrency::UpdateCurrency(balance);
  if (!scrollSnapLayoutGroup) return;
  // The carousel is placed on the stored character before the page subscribes below, so an
  // OnSelect raised by this move does not reach the page.
  SetPositions(*scrollSnapLayoutGroup);
  scrollSnapLayoutGroup->gameObject().SetActive(true);
  const tr::Ref<UIPurchase> self(*this);
  carouselToken_ = scrollSnapLayoutGroup->OnSelect.Add([self](tr::GameObject& item) {
    if (self) self->ScrollSnapLayoutGroup_OnSelect(item);
  });
  // Start may return before subscribing, so this flag tells OnDestroy whether carouselToken_
  // stands for a real subscription.
  carouselListening_ = true;
  RefreshChosen();
}

void UIPurchase::OnDestroy() {
  if (carouselListening_ && scrollSnapLayoutGroup) scrollSnapLayoutGroup->OnSelect.Remove(carouselToken_);
  carouselListening_ = false;
}

void UIPurchase::SetPositions(ScrollSnapLayoutGroup& slg) {
  const tr::Transform* content = slg.scrollPanel ? &slg.scrollPanel->transform() : nullptr;
  if (content == nullptr || content->childCount() == 0) return;
  // The first entry's key decides which preference holds the choice; without an ItemInfo there,
  // the skin key is used. If no entry bears the stored name, the carousel stays where it is.
  const auto* first = content->GetChild(0).gameObject().GetComponent<ItemInfo>();
  const std::string chosen =
      tr::Preferences::GetString(first != nullptr ? first->key : std::string(PurchaseManager::SKIN_PREFAB_KEY));
  for (const tr::Transform* child : content->children())
    if (child->gameObject().name() == chosen) {
      slg.MoveTo(child->gameObject());
      return;
    }
}

void UIPurchase::ScrollSnapLayoutGroup_OnSelect(tr::GameObject& item) {
  // The object's name doubles as the store's item id. Scrolling past a character that is not owned
  // therefore changes nothing; it takes SelectCentred to ask for it.
  if (!StoreManager::IsPurchased(item.name())) return;
  auto* info = item.GetComponent<ItemInfo>();
  PurchaseManager* roster = PurchaseManager::Instance.get();
  if (info != nullptr && roster != nullptr) roster->Select(*info, true);
}

void UIPurchase::OnSelectItem(ItemInfo& /*info*/, bool notEnoughCurrency) {
  if (notEnoughCurrency)
    NotEnoughVC();
  else
    RefreshChosen();
}

// Matches entries by object name and switches each mark on or off, so the previous character loses
// its mark in the same pass. With nothing stored, the default character is marked.
void UIPurchase::RefreshChosen() {
  if (!scrollSnapLayoutGroup || !scrollSnapLayoutGroup->scrollPanel) return;
  std::string chosen = tr::Preferences::GetString(PurchaseManager::SKIN_PREFAB_KEY);
  if (chosen.empty()) chosen = PurchaseManager::DEFAULT_CHARACTER;
  for (const tr::Transform* entry : scrollSnapLayoutGroup->scrollPanel->transform().children())
    for (const tr::Transform* part : entry->children())
      if (part->gameObject().name() == CHOSEN_MARK) part->gameObject().SetActive(entry->gameObject().name() == chosen);
}

void UIPurchase::NotEnoughVC() {
  if (IncentivePopUp* popUp = IncentivePopUp::Instance.get()) popUp->OpenCoinPopUp();
  // A running shake stops where it is; the new one starts from there.
  if (notEnoughCurrencySequence_ != 0) StopRoutine(notEnoughCurrencySequence_);
  // Zero means that no shake is running, also when there is no coinRoot to move.
  notEnoughCurrencySequence_ = coinRoot ? StartRoutine(Shake()) : 0;
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->notEnoughVC);
}

tr::Routine UIPurchase::Shake() {
  // Goes to x -9, then 9, then back to 0, keeping y and z. Ending at an absolute 0 brings the
  // coins home even if an earlier shake was stopped halfway.
  for (const float x : {-SHAKE_DISTANCE, SHAKE_DISTANCE, 0.0f}) {
    // Checked before each step, since the object may be destroyed while the routine waits.
    if (!coinRoot) co_return;
    glm::vec3 to = coinRoot->localPosition();
    to.x = x;
    tr::Routine step = Actions::Move(*coinRoot, to, SHAKE_STEP_SECONDS);
    co_await step;
  }
  notEnoughCurrencySequence_ = 0;
}

// Unlike the carousel's own event, this does not check ownership first, so it also reaches entries
// still to be bought.
void UIPurchase::SelectCentred() {
  if (!scrollSnapLayoutGroup) return;
  tr::GameObject* centred = scrollSnapLayoutGroup->CenteredItem();
  if (centred == nullptr) return;
  if (auto* info = centred->GetComponent<ItemInfo>()) info->Select();
}

void UIPurchase::Update() {
  if (!scrollSnapLayoutGroup || !scrollSnapLayoutGroup->gameObject().activeInHierarchy()) return;
  using tr::Input;
  // At most one step is taken per frame. Later sources overwrite earlier ones: keys and pad
  // buttons, then the wheel, then the stick.
  int step = 0;
  if (Input::GetKeyDown("Left") || Input::GetPadButtonDown(tr::PadButton::DpadLeft)) step = -1;
  if (Input::GetKeyDown("Right") || Input::GetPadButtonDown(tr::PadButton::DpadRight)) step = 1;
  // A wheel notch (either axis) moves one entry: away from the user or
  // right goes on.
  const glm::vec2 wheel = Input::wheel();
  const float notch = wheel.x != 0.0f ? wheel.x : -wheel.y;
  if (notch != 0.0f) step = notch > 0.0f ? 1 : -1;
  const float x = Input::padStick().x;
  // Between 0.3 and 0.6 on either side the previous side is kept, so a stick wavering near the
  // limit does not step repeatedly. Going 0, 0.7, 0.5, 0.65 gives one step; it must drop below 0.3
  // before 0.7 counts again.
  const int side = x > STICK_PUSH                                      ? 1
                   : x < -STICK_PUSH                                   ? -1
                   : (x > -STICK_PUSH * 0.5f && x < STICK_PUSH * 0.5f) ? 0
                                                                       : stickSide_;
  // Steps only when the side changes, so a held stick moves one entry; swinging straight to the
  // other side steps at once.
  if (side != stickSide_ && side != 0) step = side;
  stickSide_ = side;
  if (step != 0) scrollSnapLayoutGroup->Step(step);
  if (Input::GetKeyDown("Return") || Input::GetKeyDown("Enter") || Input::GetPadButtonDown(tr::PadButton::A))
    SelectCentred();
}

void UIPurchasePageCurrency::Awake() { RegisterInstance(Instance, *this); }

void UIPurchasePageCurrency::UpdateCurrency(int balance) {
  UIPurchasePageCurrency* display = Instance.get();
  if (display == nullptr || !display->currencyText) return;
  display->currencyText->text = std::to_string(balance);
}

// Plays the warning through the registered display's animator, and does nothing if either is
// absent.
void UIPurchasePageCurrency::NotEnoughCurrency() {
  UIPurchasePageCurrency* display = Instance.get();
  if (display != nullptr && display->anim) display->anim->SetTrigger("triggerNotEnoughRuby");
}
