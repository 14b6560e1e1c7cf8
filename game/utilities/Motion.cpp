#include "game/utilities/Motion.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

// --- XMove -------------------------------------------------------------------

void XMove::Start() {
  if (randomDirection) moveDirection = tr::Random::Range(0, 5) == 0 ? -1 : 1;
}

void XMove::Update() {
  if (!(moveDuration > 0.0f)) return;
  tr::Transform& t = transform();
  glm::vec3 p = t.localPosition();
  p.x += static_cast<float>(moveDirection) * tr::Time::deltaTime / moveDuration;
  t.SetLocalPosition(p);
  if (p.x >= maxX) moveDirection = -1;
  // Second, so it wins when the range is empty or inverted.
  if (p.x <= minX) moveDirection = 1;
}

// --- YRotation ---------------------------------------------------------------

void YRotation::Update() {
  // Only ever seen: a run that draws nothing leaves it standing.
  if (!tr::Screen::drawn) return;
  transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), rotationSpeed * tr::Time::deltaTime, tr::Space::Self);
}
