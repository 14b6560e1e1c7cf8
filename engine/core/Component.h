#pragma once
// Component: behaviour attached to a GameObject. The engine calls the hooks
// in the order written in Engine.cpp:
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before the first Update
//   Update, LateUpdate   each frame while enabled and active
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when removed (only if Awake ran)
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {

class GameObject;
class Transform;
class Collider;
class Scene;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] GameObject& gameObject() const noexcept { return *gameObject_; }
  [[nodiscard]] Transform& transform() const noexcept;
  [[nodiscard]] const std::string& name() const noexcept;

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, on an object active in the hierarchy, and not yet removed.
  [[nodiscard]] bool isActiveAndEnabled() const noexcept { return live_; }

  // Defined in GameObject.h.
  template <class T>
  T* GetComponent() const;

  // Starts a routine hosted by this component and runs its first step now.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Called by the physics layer after each step.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Registers a handler that GameObject::SendMessage(name) calls: a message
  // without argument.
  void OnMessage(std::string name, std::function<void()> handler);
  // Registers a handler that GameObject::SendMessage(name, arg) calls with
  // an argument of exactly the type T (no conversions). Any other argument,
  // or none, is a programming error (see GameObject::SendMessage).
  template <class T>
  void OnMessage(std::string name, std::function<void(const T&)> handler) {
    static_assert(std::is_same_v<T, std::decay_t<T>>, "name the argument's plain type: OnMessage<T>, not <const T&>");
    AddMessageHandler(std::move(name), typeid(T),
                      [handler = std::move(handler)](const void* arg) { handler(*static_cast<const T*>(arg)); });
  }

 private:
  friend class GameObject;
  friend class Scene;

  // Brings OnEnable/OnDisable in line with enabled + active.
  void RefreshLive();

  struct MessageHandler {
    std::string name;
    std::type_index argType;  // typeid(void) for a message without argument
    // Shared so that a delivery keeps it alive while the handler registers
    // more handlers; called with a pointer to an argument of argType.
    std::shared_ptr<const std::function<void(const void*)>> call;
  };
  void AddMessageHandler(std::string name, std::type_index argType, std::function<void(const void*)> call);

  GameObject* gameObject_ = nullptr;
  std::vector<MessageHandler> messages_;
  bool enabled_ = true;
  bool live_ = false;      // OnEnable called without a matching OnDisable
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool removed_ = false;   // Destroy took effect; kept in lists until compaction
  bool destroyPending_ = false;
  // Whether the class has an Update / LateUpdate of its own: only those
  // are visited each frame (GameObject::AddComponent finds out).
  bool hasUpdate_ = true;
  bool hasLateUpdate_ = true;
  int routineCount_ = 0;   // routines started here, so deactivation can skip the scan
};

}  // namespace tr
