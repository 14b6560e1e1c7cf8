/*
 * Applies changes to an object's layer, active flag and component list and passes them on to its
 * transform or scene, and delivers named messages to component handlers. A new component is
 * linked, stored and registered before its first callback, so Awake can already look it up.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/ProgrammingError.h"
#include "engine/core/Scene.h"

namespace tr {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  transform_.gameObject_ = this;
}

GameObject::~GameObject() = default;

// A layer outside 0..31 is logged and the old one kept. The transform reports a change only when
// the number really differs.
void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Line("Layer {} of \"{}\" is outside 0..31; kept {}", layer, name_, layer_);
    return;
  }
  if (layer_ == layer) return;
  layer_ = layer;
  transform_.ReportChange();
}

// Only the object's own flag changes here; activeInHierarchy_ is not written.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  scene_->OnHierarchyChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.gameObject_ = this;
  // The vector owns the component through a pointer, so `ref` stays valid even if Awake adds more
  // components and the vector reallocates.
  components_.push_back(std::move(c));
  scene_->RegisterComponent(ref);
  if (!scene_->building() && activeInHierarchy_ && !removed_) {
    ref.awoken_ = true;
    ref.Awake();
    ref.RefreshLive();
  }
}

namespace {
std::string ArgumentName(std::type_index type) {
  // typeid(void) marks a message sent, or a handler registered, without an argument.
  return type == typeid(void) ? "no argument" : ReadableTypeName(type);
}
}  // namespace

void GameObject::Deliver(std::string_view message, std::type_index sent, const void* arg) {
  // Index loops: a handler may add components or handlers.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    const Component& c = *components_[i];
    if (c.removed_) continue;
    for (std::size_t h = 0; h < c.messages_.size(); ++h) {
      const Component::MessageHandler& handler = c.messages_[h];
      if (handler.name != message) continue;
      if (handler.argType != sent) {
        ReportProgrammingError(fmt::format("message \"{}\" to \"{}\" carries {}, but the handler of {} takes {}",
                                           message, name_, ArgumentName(sent), ReadableTypeName(typeid(c)),
                                           ArgumentName(handler.argType)));
        continue;
      }
      const auto call = handler.call;  // `handler` may move when the call registers more
      (*call)(arg);
    }
  }
}

}  // namespace tr
