#pragma once
// Keeps the object it sits on alive across scene loads, once per process:
// the first one marks its object to survive; every later one (the copy that
// each reload of the scene brings) removes its own object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class DontDestroy : public tr::Component {
 public:
  static inline tr::Ref<DontDestroy> Instance;

 protected:
  void Awake() override;
};
