#pragma once
// The live components of one kind, so the renderer finds them without
// scanning the scene. Components join in their constructor and leave in
// their destructor; the renderer checks isActiveAndEnabled() itself, so
// subclasses overriding the lifecycle hooks cannot unregister by mistake.
#include <cstddef>
#include <vector>

namespace tr::detail {

template <class T>
class Registry {
 public:
  static std::vector<T*>& items() {
    static std::vector<T*> list;
    return list;
  }
  // Swap-and-pop: order is not kept.
  static void Add(T* t, std::size_t& slot) {
    slot = items().size();
    items().push_back(t);
  }
  template <class SlotOf>
  static void Remove(std::size_t slot, SlotOf slotOf) {
    auto& list = items();
    if (slot >= list.size()) return;
    T* last = list.back();
    list[slot] = last;
    slotOf(*last) = slot;
    list.pop_back();
  }
};

}  // namespace tr::detail
