#pragma once
// Self-running motion components: sliding to and fro (the store's sweeper)
// and spinning about the object's own y axis (coins, the checkout arrows).
// Each acts only on its own object, driven by its fields; no other code
// calls them. Angles are degrees, speeds per second of scaled game time.
#include "engine/core/Component.h"

// Slides the object along its local x between minX and maxX, turning back
// at each end (overshooting it by at most one frame's step).
class XMove : public tr::Component {
 public:
  // Seconds to travel one unit (speed = 1 / moveDuration). A value <= 0
  // keeps the object still.
  float moveDuration = 1.0f;
  // Local x at which it turns back towards -x.
  float maxX = 2.0f;
  // Local x at which it turns back towards +x. A fresh component slides
  // over [-2, 2]; scenes set their own range.
  float minX = -2.0f;
  // +1 or -1: the current direction along local x.
  int moveDirection = 1;
  // Draw the starting direction at start: towards +x four times in five.
  bool randomDirection = true;

 protected:
  void Start() override;
  void Update() override;
};

// Spins about the object's own y axis, in runs that draw (for the eye only).
class YRotation : public tr::Component {
 public:
  float rotationSpeed = 20.0f;  // degrees per second

 protected:
  void Update() override;
};
