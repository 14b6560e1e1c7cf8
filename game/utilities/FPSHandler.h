#pragma once
// Fixes the target frame rate of the windowed loop when it wakes.
#include "engine/core/Component.h"

class FPSHandler : public tr::Component {
 public:
  FPSHandler() = default;
  explicit FPSHandler(int fps) : fps(fps) {}

  // Frames per second; <= 0 leaves the loop uncapped.
  int fps = 60;

 protected:
  void Awake() override;
};
