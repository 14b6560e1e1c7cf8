/*
 * Manages the slot table behind Ref: constructing an Object takes a slot, destroying it gives the
 * slot back under a new generation. Freed slots are reused last in, first out, before the table
 * grows.
 */
#include "engine/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace tr::detail {
namespace {
struct Table {
  std::vector<ObjectSlots::Slot> slots{ObjectSlots::Slot{}};  // index 0 is never handed out
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};
Table& TheTable() {
  static Table t;
  return t;
}
}  // namespace

void ObjectSlots::Acquire(Object& obj) {
  auto& t = TheTable();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    // push_back may move the array, so the pointer and count that Lookup reads are refreshed here.
    // Reusing a freed slot moves nothing and skips this.
    slotData = t.slots.data();
    slotCount = static_cast<std::uint32_t>(t.slots.size());
  }
  t.slots[index].obj = &obj;
  obj.index_ = index;
  obj.generation_ = t.slots[index].generation;
  ++t.live;
}

void ObjectSlots::Release(Object& obj) noexcept {
  auto& t = TheTable();
  if (obj.index_ == 0) return;
  Slot& s = t.slots[obj.index_];
  if (s.obj != &obj) return;
  s.obj = nullptr;
  // If slot 5 was held at generation 1, it becomes 2, so an old Ref with (5, 1) fails Lookup even
  // after a new object takes the slot.
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 never matches a live object
  t.free.push_back(obj.index_);
  obj.index_ = 0;
  --t.live;
}

std::size_t ObjectSlots::LiveCount() noexcept { return TheTable().live; }

void EmptyRefFailure(const char* typeName) {
  Log::Line("fatal: dereferenced an empty Ref<{}> (the object was destroyed or never set)", typeName);
  std::abort();
}

}  // namespace tr::detail

namespace tr {

Object::Object() { detail::ObjectSlots::Acquire(*this); }
Object::~Object() { detail::ObjectSlots::Release(*this); }

}  // namespace tr
