#pragma once
// Tidying: when enabled, makes every GameItem of the scene (shown or
// hidden) a child of this object, keeping world poses.
#include "engine/core/Component.h"

class OrganiseGameItems : public tr::Component {
 protected:
  void OnEnable() override;
};
