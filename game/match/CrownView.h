#pragma once
// The crown over the leading shopper. It sits exactly on its target's
// position after every update of the frame (the template lifts its visible
// part above the shopper's head); the live ranking shows it and picks the
// target.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace tr {
class Transform;
}

class CrownView : public tr::Component {
 public:
  tr::Ref<tr::Transform> target;

 protected:
  void LateUpdate() override;
};
