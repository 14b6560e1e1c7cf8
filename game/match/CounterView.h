#pragma once
// A checkout counter. What makes it a checkout is its collider on the
// counters layer (Layers::COUNTERS); these two parts of its look are read by
// no behaviour.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class CounterView : public tr::Component {
 public:
  tr::Ref<tr::GameObject> arrow;
  tr::Ref<tr::GameObject> standingPlace;
};
