#pragma once
// "First live registration wins" for static Instance slots: services, screen
// controllers and registries call this from Awake. A slot whose instance has
// been destroyed (for example by a scene reload) reads as empty, so the
// newcomer takes it over.
#include "engine/core/Object.h"

// Stores `self` in `slot` unless the slot holds a live instance of another
// object. Returns true when `self` is the registered instance afterwards, so
// a repeated call by the holder still answers true.
template <class T>
bool RegisterInstance(tr::Ref<T>& slot, T& self) noexcept {
  if (slot) return slot == &self;
  slot = tr::Ref<T>(self);
  return true;
}
