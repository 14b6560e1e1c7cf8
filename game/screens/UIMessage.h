#pragma once
// The timed message: shows a message object for about three seconds (the
// full-trolley warning). Showing again restarts the three seconds.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class UIMessage : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UIMessage> Instance;
  // The full-trolley message object. Scene data.
  tr::Ref<tr::GameObject> emptyCartWarning;

  // Activates `g` and hides it again three seconds later. A different
  // message still on screen is hidden at once, so none is left behind.
  void Show(tr::GameObject& g);
  // Takes `g` away now if it is the message on screen.
  void Hide(const tr::GameObject& g);

 protected:
  void Awake() override;
  void Update() override;

 private:
  float dt = 0.0f;  // progress of the three seconds, 0..1
  bool isShowing = false;
  tr::Ref<tr::GameObject> currentMessageOb;
};
