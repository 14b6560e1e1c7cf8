#include "game/match/PlayerNameView.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"

void PlayerNameView::Awake() {
  if (!playerName) playerName = gameObject().GetComponentInChildren<tr::TextMesh>(true);
  OnMessage("SetTarget", [this](const tr::MessageArg& arg) {
    if (const auto* t = std::any_cast<tr::Ref<tr::Transform>>(&arg))
      SetTarget(*t);
    else if (const auto* p = std::any_cast<tr::Transform*>(&arg))
      SetTarget(*p);
    else
      tr::Log::Line("PlayerNameView: SetTarget expects a tr::Ref<tr::Transform>; ignored");
  });
  OnMessage("SetName", [this](const tr::MessageArg& arg) {
    if (const auto* s = std::any_cast<std::string>(&arg))
      SetName(*s);
    else if (const auto* c = std::any_cast<const char*>(&arg))
      SetName(*c);
    else
      tr::Log::Line("PlayerNameView: SetName expects a std::string; ignored");
  });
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
