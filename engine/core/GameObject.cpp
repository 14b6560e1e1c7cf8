#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace tr {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  transform_.gameObject_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Line("Layer {} of \"{}\" is outside 0..31; kept {}", layer, name_, layer_);
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  scene_->OnHierarchyChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back(std::move(c));
  scene_->RegisterComponent(ref);
  if (!scene_->building() && activeInHierarchy_ && !removed_) {
    ref.awoken_ = true;
    ref.Awake();
    ref.RefreshLive();
  }
}

void GameObject::SendMessage(std::string_view message, const MessageArg& arg) {
  // Index loops: a handler may add components or handlers.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->removed_) continue;
    for (std::size_t h = 0; h < c->messages_.size(); ++h)
      if (c->messages_[h].first == message) {
        auto handler = c->messages_[h].second;  // survives the handler re-registering
        handler(arg);
      }
  }
}

}  // namespace tr
