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
    followed_ = false;
    tr::Destroy(gameObject());
  }
}

namespace {

void BuildNameTag(tr::GameObject& root) {
  tr::GameObject& label = tr::CreateGameObject("Name", &root.transform());
  label.transform().SetLocalPosition(glm::vec3(0.0f, 2.1f, 0.0f));
  auto& text = label.AddComponent<tr::TextMesh>();
  text.characterSize = 0.3f;
  // Dark on the light floor most tags are seen against.
  text.color = glm::vec4(0.1f, 0.12f, 0.28f, 1.0f);
  text.anchor = tr::TextAnchor::LowerCenter;
  text.faceCamera = true;
  root.AddComponent<PlayerNameView>().playerName = &text;
}

}  // namespace

tr::Template MakeNameTagTemplate() { return tr::Template{"PlayerName", BuildNameTag}; }
