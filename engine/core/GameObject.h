#pragma once
// GameObject: a named node of the scene with one Transform and a list of
// components it owns. The Scene owns every GameObject; everything else
// refers to them through Ref<GameObject>.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace tr {

class Scene;

namespace detail {
// dynamic_cast<T*> for components, remembered per dynamic type: the answer
// (and the offset of the T inside the object) is the same for every object
// of one most-derived class, so a lookup that scans many components of a few
// classes pays the cast once per class. Per thread, a few slots per T.
template <class T>
[[nodiscard]] T* CastComponent(Component* c) noexcept {
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool is = false;
  };
  constexpr std::size_t kSlots = 8;
  thread_local Slot slots[kSlots];
  const std::type_info* type = &typeid(*c);
  Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
  if (slot.type != type) {
    T* t = dynamic_cast<T*>(c);
    slot.type = type;
    slot.is = t != nullptr;
    slot.offset = t != nullptr ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
    return t;
  }
  return slot.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + slot.offset) : nullptr;
}
}  // namespace detail

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const noexcept { return tag_ == tag; }
  // Physics layer number, 0..31.
  [[nodiscard]] int layer() const noexcept { return layer_; }
  void SetLayer(int layer);

  [[nodiscard]] Transform& transform() noexcept { return transform_; }
  [[nodiscard]] const Transform& transform() const noexcept { return transform_; }
  [[nodiscard]] Scene& scene() const noexcept { return *scene_; }

  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
  void SetActive(bool value);

  // True from Destroy until the object is removed at the end of the frame.
  [[nodiscard]] bool destroyPending() const noexcept { return destroyPending_; }

  // Adds a component. On an object active in the hierarchy its Awake and
  // OnEnable run before this returns (unless the scene is being built).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    owned->hasUpdate_ = DeclaresUpdate<T>();
    owned->hasLateUpdate_ = DeclaresLateUpdate<T>();
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (auto& c : components_)
      if (!c->removed_)
        if (auto* t = detail::CastComponent<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->removed_)
        if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const noexcept { return components_; }

  // Calls the handler named `message` on every component that registered
  // one; components without it are skipped silently. The argument reaches a
  // handler only if the handler takes exactly its type (after decay: a
  // string literal is a const char*, a lambda its own closure type; name the
  // type, SendMessage<std::function<void(bool)>>(...), to convert). A handler
  // that takes another type, or takes one when none is sent or none when one
  // is, is not called and is reported as a programming error naming the
  // message and both types; the other handlers still run.
  void SendMessage(std::string_view message) { Deliver(message, typeid(void), nullptr); }
  template <class T>
  void SendMessage(std::string_view message, const T& arg) {
    using Sent = std::decay_t<const T>;  // an array of const char decays to const char*
    if constexpr (std::is_same_v<Sent, std::remove_cv_t<T>>) {
      Deliver(message, typeid(Sent), std::addressof(arg));
    } else {
      const Sent decayed = arg;  // an array or a function, as a pointer
      Deliver(message, typeid(Sent), &decayed);
    }
  }

 private:
  friend class Scene;
  friend class Transform;
  // Whether T, or a class between it and Component, declares the hook. The
  // type of &T::Update names the class in which lookup finds Update: it is
  // Component's own unless some class on the way declares one. An override
  // declared protected or private in T cannot be named from here, which
  // also means T declares it. Either way the answer errs towards calling.
  template <class T>
  static constexpr bool DeclaresUpdate() {
    if constexpr (requires { &T::Update; })
      return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else
      return true;
  }
  template <class T>
  static constexpr bool DeclaresLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
      return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else
      return true;
  }
  void Attach(std::unique_ptr<Component> c);
  // `arg` points to an object of type `sent`; nullptr when sent is void.
  void Deliver(std::string_view message, std::type_index sent, const void* arg);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool survivesLoad_ = false;
  bool removed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace tr
