/*
 * Runs the match display from its page messages. The enable message leads to ShowPage, which fills
 * the page from the store and the board and keeps hold of the joystick object; OnDestroy uses that
 * kept reference to hide the joystick. The disabling message is answered at once, so this page
 * does not hold up its replacement.
 */
#include "game/screens/UIGamePlay.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/GameManager.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/UI.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/PlayerController.h"
#include "game/match/VirtualJoystick.h"
#include "game/screens/UIButton.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/utilities/InstanceRegistry.h"

void UIGamePlay::Awake() {
  OnMessage("OnUIEnable", [this] { ShowPage(); });
  OnMessage<std::function<void(bool)>>("OnUIDisabling", [this](const auto& isFinished) { OnUIDisabling(isFinished); });
}

void UIGamePlay::OnEnable() { RegisterInstance(Instance, *this); }

void UIGamePlay::UpdateScore() {}

void UIGamePlay::ShowPage() {
  UIGamePlayCurrency::UpdateCurrency(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
  if (IoLeaderboard) IoLeaderboard->UpdateScore();
  GlobalData::isInGamePlay = true;
  if (auto players = PlayerController::Current())
    if (VirtualJoystick* joystick = players->virtualJoystick.get()) {
      if (joystick->bgImg) joystick->bgImg->gameObject().SetActive(true);
      // Kept so OnDestroy can reach the joystick without looking up the player again; it stays
      // empty when no player or joystick is found.
      shownJoystick_ = &joystick->gameObject();
    }
}

void UIGamePlay::OnDestroy() {
  if (shownJoystick_) shownJoystick_->SetActive(false);
}

void UIGamePlay::GoToGameOver() {
  UIButton::PlayButtonSound();
  GameManager::DoGameOver();
}

void UIGamePlay::OnUIDisabling(const std::function<void(bool)>& isFinished) {
  if (isFinished) isFinished(true);
}
