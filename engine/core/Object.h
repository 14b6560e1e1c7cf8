#pragma once
// Object: the base of everything the scene owns (game objects and their
// components), and Ref<T>, the weak handle every cross-object reference uses.
//
// Each live object holds a slot in one process-wide table; a Ref stores the
// slot index and the slot's generation. Destroying an object bumps the
// generation, so every Ref to it tests false and compares equal to an empty
// Ref from then on, at no cost to the holder.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace tr {

class Object;

namespace detail {
struct ObjectSlots {
  struct Slot {
    Object* obj = nullptr;
    std::uint32_t generation = 1;
  };
  // Returns the object in `index` if its generation still matches. Every
  // Ref read comes here, so it is inline.
  static Object* Lookup(std::uint32_t index, std::uint32_t generation) noexcept {
    return index < slotCount && slotData[index].generation == generation ? slotData[index].obj : nullptr;
  }
  static void Acquire(Object& obj);
  static void Release(Object& obj) noexcept;
  static std::size_t LiveCount() noexcept;
  // The table's slots as Lookup reads them (kept by Acquire); slot 0 is
  // never handed out.
  static inline const Slot* slotData = nullptr;
  static inline std::uint32_t slotCount = 0;
};
[[noreturn]] void EmptyRefFailure(const char* typeName);
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] std::uint32_t instanceId() const noexcept { return index_; }

 private:
  friend struct detail::ObjectSlots;
  template <class T>
  friend class Ref;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A weak, copyable handle to an Object (or a subclass). Empty when made
// from nullptr or when the object has been removed. Dereferencing an empty
// Ref aborts with the type's name: a programming error, never undefined
// behaviour.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* obj) noexcept {  // NOLINT: implicit from a pointer, like assignment
    if (obj != nullptr) {
      ptr_ = obj;
      index_ = static_cast<const Object*>(obj)->index_;
      generation_ = static_cast<const Object*>(obj)->generation_;
    }
  }
  Ref(T& obj) noexcept : Ref(&obj) {}  // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) noexcept : Ref(other.get()) {}  // NOLINT

  // The object, or nullptr once it is gone.
  [[nodiscard]] T* get() const noexcept {
    if (ptr_ == nullptr) return nullptr;
    return detail::ObjectSlots::Lookup(index_, generation_) != nullptr ? ptr_ : nullptr;
  }
  explicit operator bool() const noexcept { return get() != nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = get();
    if (p == nullptr) detail::EmptyRefFailure(typeid(T).name());
    return *p;
  }
  void Reset() noexcept { *this = Ref(); }

  template <class U>
  bool operator==(const Ref<U>& other) const noexcept {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }
  bool operator==(const T* other) const noexcept { return get() == other; }

 private:
  T* ptr_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace tr
