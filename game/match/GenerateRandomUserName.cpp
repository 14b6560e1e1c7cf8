/*
 * Draws the name before looking for a controller, so the pool gives one up even when no tag can be
 * made, then sends it to the new tag and stores it in the object's PlayerView, if present.
 */
#include "game/match/GenerateRandomUserName.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"

void GenerateRandomUserName::Awake() {
  const std::string name = PlayerController::TakeAIPlayerName();
  if (const tr::Ref<PlayerController> controller = PlayerController::Current();
      controller && controller->playerNamePrefab.valid()) {
    tr::GameObject& tag = gameObject().scene().Instantiate(controller->playerNamePrefab);
    tag.SendMessage("SetTarget", tr::Ref<tr::Transform>(transform()));
    tag.SendMessage("SetName", name);
  }
  if (auto* view = GetComponent<PlayerView>()) view->Name = name;
}
