#pragma once
// Classifies a quick pointer stroke into "right", "left", "up" or "down" and
// raises OnSwipe. Works only while OnSwipe has a listener; otherwise it reads
// no input at all.
//
// Directions are in screen pixels with +y up (the pointer's +y-down
// position is flipped), so with the default mYAxis (0, 1) a stroke towards
// the top of the screen is "up".
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class SwipeGesture : public tr::Component {
 public:
  // (swipeDirection, swipeRotation, playerRotateDirection); rotations are
  // Euler angles in degrees.
  using Swipe = tr::Event<const std::string&, glm::vec3, glm::vec3>;
  static inline Swipe OnSwipe;

  // Pointer position at the press and at the release, screen pixels.
  glm::vec2 startPos{0.0f};
  glm::vec2 endPos{0.0f};
  // Game time of the press, seconds.
  double startTime = 0.0;
  // A stroke must be faster than this, pixels per second.
  float minVelocity = 500.0f;
  // A stroke must be longer than this, pixels.
  float minSwipeDistance = 20.0f;
  // Reference axes for right/left and up/down.
  glm::vec2 mXAxis{1.0f, 0.0f};
  glm::vec2 mYAxis{0.0f, 1.0f};
  static glm::vec2 ScreenUp(glm::vec2 pointer);
  // Largest angle between a stroke and an axis that still counts as that
  // direction, degrees. Comparisons are strict: an exact diagonal is no swipe.
  float angleRange = 45.0f;

 protected:
  void Update() override;

 private:
  void Classify();
  // A press was seen; a release without one (pressed before a listener
  // came, or before this component existed) is not a stroke.
  bool tracking_ = false;
};
