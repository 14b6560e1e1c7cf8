#include "game/utilities/SwipeGesture.h"

#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

using namespace tr;

namespace {
const std::string kRight = "right";
const std::string kLeft = "left";
const std::string kUp = "up";
const std::string kDown = "down";

// Angle between two directions in degrees, 0..180.
float AngleTo(glm::vec2 unitStroke, glm::vec2 axis) {
  const float length = glm::length(axis);
  if (length <= 0.0f) return 90.0f;
  const float cosine = std::clamp(glm::dot(unitStroke, axis / length), -1.0f, 1.0f);
  return std::acos(cosine) * 57.29578f;
}
}  // namespace

// Strokes are classified in screen coordinates with +y up, so a stroke
// towards the top of the screen is "up" with the default mYAxis.
glm::vec2 SwipeGesture::ScreenUp(glm::vec2 pointer) {
  return {pointer.x, static_cast<float>(tr::Screen::height) - pointer.y};
}

void SwipeGesture::Update() {
  if (OnSwipe.empty()) {
    tracking_ = false;
    return;
  }
  if (Input::pointerDown()) {
    startPos = ScreenUp(Input::pointerPosition());
    startTime = Time::time;
    tracking_ = true;
  } else if (Input::pointerUp()) {
    endPos = ScreenUp(Input::pointerPosition());
    if (tracking_) Classify();
    tracking_ = false;
  }
}

void SwipeGesture::Classify() {
  const glm::vec2 stroke = endPos - startPos;
  const float distance = glm::length(stroke);
  const double elapsed = Time::time - startTime;
  // No game time passed (time scale 0): the stroke counts as instantaneous.
  const double velocity = elapsed > 0.0 ? distance / elapsed : std::numeric_limits<double>::infinity();
  if (!(velocity > minVelocity) || !(distance > minSwipeDistance)) return;

  const glm::vec2 direction = stroke / distance;
  const float aX = AngleTo(direction, mXAxis);
  if (aX < angleRange) {
    OnSwipe(kRight, glm::vec3(0, 0, -90), glm::vec3(0, 0, -90));
  } else if (180.0f - aX < angleRange) {
    OnSwipe(kLeft, glm::vec3(0, 0, 90), glm::vec3(0, 0, 90));
  } else {
    const float aY = AngleTo(direction, mYAxis);
    if (aY < angleRange)
      OnSwipe(kUp, glm::vec3(90, 0, 0), glm::vec3(0, 0, 0));
    else if (180.0f - aY < angleRange)
      OnSwipe(kDown, glm::vec3(-90, 0, 0), glm::vec3(0, 0, 180));
  }
}
