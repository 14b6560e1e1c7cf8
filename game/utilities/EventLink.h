#pragma once
// Connections from an event of one component to a handler whose lifetime is
// an object's. The scene builder uses this when it wires news that travels
// up (the match's clock to the match display, say): the handler is removed
// when `owner` is destroyed, and an emitter destroyed first takes its
// handlers with it, so neither side has to know the other's lifetime.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// Holds the removals of the connections made for its object.
class EventLinks : public tr::Component {
 public:
  ~EventLinks() override { RemoveAll(); }
  void Keep(std::function<void()> remove) { removals_.push_back(std::move(remove)); }

 protected:
  // Removed as the object goes; the destructor covers an object that never
  // woke (its OnDestroy does not run).
  void OnDestroy() override { RemoveAll(); }

 private:
  void RemoveAll() {
    for (auto& remove : removals_) remove();
    removals_.clear();
  }

  std::vector<std::function<void()>> removals_;
};

// Calls `handler` on every raise of `emitter.*event` for as long as `owner`
// lives; the handler is also skipped once the owner is gone, before the
// removal has run.
template <class Emitter, class... Args, class Handler>
void Listen(tr::GameObject& owner, Emitter& emitter, tr::Event<Args...> Emitter::*event, Handler handler) {
  const auto token = (emitter.*event).Add(
      [alive = tr::Ref<tr::GameObject>(owner), handler = std::move(handler)](Args... args) {
        if (alive) handler(args...);
      });
  EventLinks* links = owner.GetComponent<EventLinks>();
  if (links == nullptr) links = &owner.AddComponent<EventLinks>();
  links->Keep([from = tr::Ref<Emitter>(emitter), event, token] {
    if (Emitter* e = from.get()) (e->*event).Remove(token);
  });
}
