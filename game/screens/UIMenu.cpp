#include "game/screens/UIMenu.h"

#include <utility>

#include <glm/vec3.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/TerminalText.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "engine/ui/InputField.h"
#include "game/economy/IncentiveService.h"
#include "game/economy/StoreManager.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/UI.h"
#include "game/match/PlayerController.h"
#include "game/screens/UIButton.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/screens/UISound.h"
#include "game/utilities/Actions.h"
#include "game/utilities/InstanceRegistry.h"

namespace {

// The object's local position with x replaced.
glm::vec3 AtX(const tr::GameObject& g, float x) {
  glm::vec3 p = g.transform().localPosition();
  p.x = x;
  return p;
}

}  // namespace

void UIMenu::Awake() {
  RegisterInstance(Instance, *this);
  OnMessage<std::function<void(bool)>>("OnUIDisabling", [this](const auto& isFinished) { OnUIDisabling(isFinished); });
  OnMessage("OnExit", [this] { OnExit(); });
}

void UIMenu::Start() {
  anim = GetComponent<tr::Animator>();
  UISound::ShowSoundSetting();
  UIGamePlayCurrency::UpdateCurrency(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
  if (inputField && tr::Preferences::HasKey(PlayerController::PLAYER_NAME)) {
    // A stored text that is not a valid name (a tampered file) is not shown.
    const std::string name = tr::Preferences::GetString(PlayerController::PLAYER_NAME);
    if (PlayerController::IsValidName(name)) inputField->SetText(name);
  }
  if (storageNotice) {
    const std::string notice = StorageNoticeText(tr::Preferences::problem());
    storageNotice->text = notice;
    storageNotice->gameObject().SetActive(!notice.empty());
  }
  UpdateFreeGiftButton();
}

bool UIMenu::IsFreeGiftDue() {
  IncentiveService* offers = IncentiveService::Instance.get();
  if (offers == nullptr) return false;
  // Asked in the schedule's order: the daily check stamps a fresh install,
  // and the first-time flag keeps that first gift on offer.
  return offers->IsToShowDailyOffer() || IncentiveService::IsToShowFirstTimeOffer();
}

void UIMenu::UpdateFreeGiftButton() {
  if (freeGiftButton) freeGiftButton->SetActive(IsFreeGiftDue());
}

std::string UIMenu::StorageNoticeText(const std::string& problem) {
  constexpr std::size_t kReasonBytes = 64;
  if (problem.empty()) return "";
  return "Progress can't be saved: " + tr::Printable(problem, kReasonBytes);
}

void UIMenu::OnUIDisabling(std::function<void(bool)> finished) {
  if (!finished) return;
  if (GlobalData::isReviveTaken) {
    finished(true);
    return;
  }
  if (!anim) anim = GetComponent<tr::Animator>();
  // Without an animator there is no exit animation to wait for, and
  // waiting would stall the swap for good.
  if (GlobalData::isToMove && anim) {
    isFinished = std::move(finished);
    anim->SetTrigger("exit");
    return;
  }
  finished(true);
}

void UIMenu::OnExit() {
  GlobalData::isInGamePlay = true;
  std::function<void(bool)> finished = std::exchange(isFinished, nullptr);
  if (finished) finished(true);
}

void UIMenu::ToggleSettingsButton() {
  if (isTogglingSettingsButton) return;
  UIButton::PlayButtonSound();
  isTogglingSettingsButton = true;
  StartRoutine(StartToggleSettingsButton());
}

tr::Routine UIMenu::StartToggleSettingsButton() {
  const tr::Ref<tr::GameObject> buttons = menuButtons;
  const tr::Ref<tr::GameObject> panel = settingsMoreButton;
  if (!buttons || !panel) {
    isTogglingSettingsButton = false;
    co_return;
  }
  // The group that leaves winds up towards the middle, goes out to one
  // side while the other comes in past its place, and the newcomer settles
  // while the leaver is switched off.
  const bool opening = buttons->activeSelf();
  tr::GameObject& leaving = opening ? *buttons : *panel;
  tr::GameObject& coming = opening ? *panel : *buttons;
  const float windUp = opening ? -20.0f : 20.0f;
  const float out = opening ? 600.0f : -600.0f;
  const float overshoot = opening ? 20.0f : -20.0f;
  coming.SetActive(true);
  tr::Routine first = Actions::Move(leaving, AtX(leaving, windUp), SLIDE_SECONDS);
  co_await first;
  if (!buttons || !panel) co_return;
  StartRoutine(Actions::Move(leaving, AtX(leaving, out), SLIDE_SECONDS));
  tr::Routine second = Actions::Move(coming, AtX(coming, overshoot), SLIDE_SECONDS);
  co_await second;
  if (!buttons || !panel) co_return;
  StartRoutine(Actions::Move(coming, AtX(coming, 0.0f), SLIDE_SECONDS));
  leaving.SetActive(false);
  isTogglingSettingsButton = false;
}

void UIMenu::SetX(tr::GameObject& g, float x) { g.transform().SetLocalPosition(AtX(g, x)); }

void UIMenu::OpenSettingsButton() {
  if (isTogglingSettingsButton) return;
  if (settingsButton) settingsButton->SetActive(false);
  if (settingsMoreButton) {
    SetX(*settingsMoreButton, 0.0f);
    settingsMoreButton->SetActive(true);
  }
  // The panel takes the main buttons' place, as after a slide.
  if (menuButtons) {
    SetX(*menuButtons, 600.0f);
    menuButtons->SetActive(false);
  }
}

void UIMenu::CloseSettingsButton() {
  if (isTogglingSettingsButton) return;
  if (settingsMoreButton) {
    SetX(*settingsMoreButton, -600.0f);
    settingsMoreButton->SetActive(false);
  }
  if (settingsButton) settingsButton->SetActive(true);
  if (menuButtons) {
    SetX(*menuButtons, 0.0f);
    menuButtons->SetActive(true);
  }
}

void UIMenu::ShowHome() {
  if (anim) anim->SetTrigger("Home");
}

void UIMenu::HideHome() {
  if (anim) anim->SetTrigger("HideHomeSection");
}

void UIMenu::Back() {
  if (Navigation* nav = Navigation::Instance.get()) nav->LoadScene(0, true);
}
