/*
 * Copies the shopper's position to the tag after the frame's updates. The followed_ flag separates
 * a tag that never had a target, which stays, from one whose target has gone.
 */
#include "game/match/PlayerNameView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"

void PlayerNameView::Awake() {
  if (!playerName) playerName = gameObject().GetComponentInChildren<tr::TextMesh>(true);
  OnMessage<tr::Ref<tr::Transform>>("SetTarget", [this](const auto& shopper) { SetTarget(shopper); });
  OnMessage<std::string>("SetName", [this](const auto& name) { SetName(name); });
}

void PlayerNameView::SetTarget(tr::Ref<tr::Transform> shopper) {
  target = shopper;
  followed_ = static_cast<bool>(target);
  if (target) transform().SetPosition(target->position());
}

void PlayerNameView::SetName(const std::string& name) {
  if (playerName) playerName->text = name;
}

void PlayerNameView::LateUpdate() {
  if (target) {
    transform().SetPosition(target->position());
  } else if (followed_) {
    // Cleared first, so a further LateUpdate would not ask for the destruction again.
    followed_ = false;
    tr::Destroy(gameObject());
  }
}
