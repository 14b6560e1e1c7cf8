#pragma once
// A checkout counter. What makes it a checkout is its collider on the
// counters layer (Layers::COUNTERS); these two parts of its look are read by
// no behaviour.
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class CounterView : public tr::Component {
 public:
  tr::Ref<tr::GameObject> arrow;
  tr::Ref<tr::GameObject> standingPlace;

  // The counters enabled on active objects, in the order they were
  // enabled, so that no one has to search the scene for them.
  [[nodiscard]] static const std::vector<CounterView*>& Live() noexcept { return live_; }

 protected:
  void OnEnable() override { live_.push_back(this); }
  void OnDisable() override { std::erase(live_, this); }

 private:
  static inline std::vector<CounterView*> live_;
};
