#pragma once
// An information panel (the match display's how-to-play hint), closed by
// a control on it, or on its own once the player has driven for
// DRIVE_SECONDS. Once gone it stays gone for the rest of the run.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UIGameInfo : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UIGameInfo> Instance;
  // Seconds of driving, summed over the match, after which the hint leaves.
  static constexpr float DRIVE_SECONDS = 1.5f;
  // Set when a hint has left; process-wide, so later matches start without it.
  static inline bool isLearned = false;

  // Deactivates the panel's object and remembers it for the run.
  void Hide();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  float drivenSeconds_ = 0.0f;
};
