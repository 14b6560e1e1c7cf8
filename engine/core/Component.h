#pragma once
// Component: behaviour attached to a GameObject. The engine calls the hooks
// in the order written in Engine.cpp:
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before the first Update
//   Update, LateUpdate   each frame while enabled and active
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when removed (only if Awake ran)
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {

class GameObject;
class Transform;
class Collider;
class Scene;

// The argument of a named message; empty when the sender passes none.
using MessageArg = std::any;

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

  // Registers the handler that GameObject::SendMessage(name, arg) calls.
  void OnMessage(std::string name, std::function<void(const MessageArg&)> handler);

 private:
  friend class GameObject;
  friend class Scene;

  // Brings OnEnable/OnDisable in line with enabled + active.
  void RefreshLive();

  GameObject* gameObject_ = nullptr;
  std::vector<std::pair<std::string, std::function<void(const MessageArg&)>>> messages_;
  bool enabled_ = true;
  bool live_ = false;      // OnEnable called without a matching OnDisable
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool removed_ = false;   // Destroy took effect; kept in lists until compaction
  bool destroyPending_ = false;
  int routineCount_ = 0;   // routines started here, so deactivation can skip the scan
};

}  // namespace tr
