/*
 * Adds up the frames in which the local player is driving and switches the hint off at the limit;
 * Hide also sets the shared isLearned, which makes OnEnable switch off later hints at once.
 */
#include "game/screens/UIGameInfo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerView.h"
#include "game/utilities/InstanceRegistry.h"

void UIGameInfo::Awake() { RegisterInstance(Instance, *this); }

void UIGameInfo::OnEnable() {
  if (isLearned) gameObject().SetActive(false);
}

void UIGameInfo::Update() {
  const tr::Ref<PlayerController> players = PlayerController::Current();
  if (!players || !players->selfPlayer) return;
  const auto* movement = players->selfPlayer->GetComponent<PlayerMovement>();
  if (movement == nullptr || !movement->driving()) return;
  // Stops do not reset the sum: 1.0 second, a pause and another 0.5 reach the limit of 1.5.
  drivenSeconds_ += tr::Time::deltaTime;
  if (drivenSeconds_ >= DRIVE_SECONDS) Hide();
}

void UIGameInfo::Hide() {
  isLearned = true;
  gameObject().SetActive(false);
}
