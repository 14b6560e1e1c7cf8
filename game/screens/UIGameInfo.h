#pragma once
// An information panel (the match display's how-to-play hint), closed by
// a control on it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UIGameInfo : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UIGameInfo> Instance;

  // Deactivates the panel's object.
  void Hide();

 protected:
  void Awake() override;
};
