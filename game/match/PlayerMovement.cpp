/*
 * Turns held input into motion, one frame at a time. Update folds touch, pad and key presses into
 * one driving flag; while it is set, Drive moves along the present facing first and turns towards
 * the joystick afterwards, so a new direction bends the path from the next frame on. Move hands a
 * target to the physics body, or writes the Transform directly when physics is not running. For a
 * dynamic body, the pending target and the Transform version recorded at the end of Drive carry
 * distance over frames without a physics step.
 */
#include "game/match/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/state/GlobalData.h"
#include "game/match/PlayerView.h"
#include "game/match/VirtualJoystick.h"

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kTiny = 1e-6f;
// The spherical blend reaches the new facing in full at this frame time.
constexpr float kFullBlendSeconds = 0.02f;

// The view's forward and right laid flat on the floor, unit length.
void ViewAxes(const tr::Camera* view, glm::vec3& forward, glm::vec3& right) {
  forward = glm::vec3(0.0f, 0.0f, 1.0f);
  if (view != nullptr) {
    const tr::Transform& t = view->transform();
    glm::vec3 f = t.forward();
    f.y = 0.0f;
    // Looking straight down, the top of the picture is where up points.
    if (glm::length(f) < 1e-4f) {
      f = t.up();
      f.y = 0.0f;
    }
    if (glm::length(f) >= 1e-4f) forward = glm::normalize(f);
  }
  // Needs no normalising: forward is flat and of unit length, so it stands square to kUp.
  right = glm::cross(forward, kUp);
}

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.0f;
  return v;
}

}  // namespace

glm::vec3 PlayerMovement::JoystickToFloor(const glm::vec3& stick, const tr::Camera* view) {
  glm::vec3 forward, right;
  ViewAxes(view, forward, right);
  return right * stick.x + forward * stick.z;
}

glm::vec3 PlayerMovement::FloorToJoystick(const glm::vec3& floor, const tr::Camera* view) {
  glm::vec3 forward, right;
  ViewAxes(view, forward, right);
  const glm::vec3 f = Flat(floor);
  // The two axes are unit length and at right angles, so dot products undo JoystickToFloor.
  return glm::vec3(glm::dot(f, right), 0.0f, glm::dot(f, forward));
}

glm::vec3 PlayerMovement::RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians) {
  const float currentLength = glm::length(current);
  const float targetLength = glm::length(target);
  if (currentLength < kTiny || targetLength < kTiny) return current;
  const glm::vec3 from = current / currentLength;
  const glm::vec3 to = target / targetLength;
  // Rounding can lift the dot product of two unit vectors just past 1, where acos gives NaN; the
  // clamp prevents that.
  const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
  if (angle <= maxRadians) return to * currentLength;
  if (maxRadians <= 0.0f) return current;
  glm::vec3 axis = glm::cross(from, to);
  // The cross product vanishes for opposite vectors. The double cross below leaves the part of +y
  // that is square to `from`: for +z it gives -x, then +y.
  if (glm::length(axis) < kTiny) {
    // Opposite: any axis across `from` will do; +y keeps floor vectors flat.
    axis = std::abs(glm::dot(from, kUp)) < 0.999f ? glm::normalize(glm::cross(glm::cross(from, kUp), from))
                                                  : glm::vec3(1.0f, 0.0f, 0.0f);
  } else {
    axis = glm::normalize(axis);
  }
  return (glm::angleAxis(maxRadians, axis) * from) * currentLength;
}

glm::quat PlayerMovement::LookRotation(const glm::vec3& direction) {
  if (direction.x * direction.x + direction.z * direction.z < kTiny * kTiny) return glm::identity<glm::quat>();
  // Yaw 0 faces +z, hence x before z: +x gives atan2(1, 0), a quarter turn.
  return glm::angleAxis(std::atan2(direction.x, direction.z), kUp);
}

void PlayerMovement::Start() {
  if (!rigid) rigid = GetComponent<tr::Rigidbody>();
  if (!pv) pv = GetComponent<PlayerView>();
}

void PlayerMovement::Update() {
  if (!pv) return;
  if (!GlobalData::isToMove) {
    // The match is over (or not started): stand still and stop running,
    // also with a finger still down.
    if (isDown) pv->StopRunningAnimation();
    // Touch and pad need a fresh press after this, while a driving key still held counts as newly
    // pressed, because keysHeld_ is false again.
    isDown = touchHeld_ = padHeld_ = keysHeld_ = hasPending_ = false;
    return;
  }
  const bool touchDown = tr::Input::pointerDown();
  const bool touchUp = tr::Input::pointerUp();
  const bool padDown = tr::Input::GetPadButtonDown(tr::PadButton::A);
  const bool padUp = tr::Input::GetPadButtonUp(tr::PadButton::A);
  const bool keys = VirtualJoystick::DriveKeysHeld();
  // Key edges come from comparing with the last frame, so both must be worked out before keysHeld_
  // is overwritten.
  const bool keysDown = keys && !keysHeld_;
  const bool keysUp = !keys && keysHeld_;
  keysHeld_ = keys;
  if (touchDown) touchHeld_ = true;
  if (padDown) padHeld_ = true;
  if (touchDown || padDown || keysDown) {
    pv->StartRunningAnimation();
    isDown = true;
  }
  if (touchUp) touchHeld_ = false;
  if (padUp) padHeld_ = false;
  // Only the release of the last held source stops the shopper: with touch and A both held,
  // lifting the finger changes nothing. A press and release within one frame starts and stops the
  // animation without driving.
  if ((touchUp || padUp || keysUp) && !touchHeld_ && !padHeld_ && !keysHeld_) {
    pv->StopRunningAnimation();
    isDown = hasPending_ = false;
    return;
  }
  if (isDown)
    Drive(tr::Time::deltaTime);
  else
    hasPending_ = false;
}

void PlayerMovement::Drive(float dt) {
  tr::Transform& t = transform();
  const float speed = pv->speed;
  glm::vec3 forward = Flat(t.forward());
  forward = glm::length(forward) < kTiny ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::normalize(forward);

  Move(forward * (speed * dt));

  // The absolute value lets a shopper with negative speed still turn while it backs up.
  const float maxTurn = std::abs(speed) * dt;
  if (maxTurn > 0.0f && joystick) {
    const glm::vec3 wanted = JoystickToFloor(joystick->InputDirection(), tr::Camera::main().get());
    if (glm::length(wanted) > kTiny) {
      const glm::vec3 facing = RotateTowards(forward, wanted, maxTurn);
      // At dt 0.01 the blend is 0.5, so a turn limit of 0.04 radians moves the rotation by 0.02.
      const float blend = std::min(1.0f, dt / kFullBlendSeconds);
      t.SetRotation(glm::slerp(t.rotation(), LookRotation(facing), blend));
    }
  }
  // Read after SetRotation, since the turn itself changes the version; read earlier, it would look
  // like a physics step and drop the pending target.
  seenVersion_ = t.version();
}

void PlayerMovement::Move(const glm::vec3& delta) {
  tr::Transform& t = transform();
  tr::Rigidbody* body = rigid.get();
  const bool physics =
      body != nullptr && tr::Engine::Exists() && tr::Engine::Get().GetSystem<tr::PhysicsSystem>() != nullptr;
  if (!physics || body->isKinematic()) {
    hasPending_ = false;
    if (physics)
      body->MovePosition(t.position() + delta);
    else
      t.SetPosition(t.position() + delta);
    return;
  }
  glm::vec3 base = t.position();
  if (hasPending_ && t.version() == seenVersion_) {
    // No physics step since the last move (frames faster than the fixed
    // step): go on from that target, but never more than two steps' travel
    // ahead of the body, so a shopper pressed against a shelf does not
    // build up a lunge.
    const float frame = std::max(tr::Time::deltaTime, kTiny);
    // A delta of 0.05 in a 0.01 s frame means 5 units per second; with a 0.02 s step the lead is
    // cut to 0.2 before the new 0.05 is added.
    const float maxLead = glm::length(delta) / frame * tr::Time::fixedDeltaTime * 2.0f;
    // Flattened so the height comes from the body's present position, not from an older target.
    glm::vec3 lead = Flat(pendingTarget_ - base);
    const float leadLength = glm::length(lead);
    if (leadLength > maxLead && leadLength > 0.0f) lead *= maxLead / leadLength;
    base += lead;
  }
  pendingTarget_ = base + delta;
  hasPending_ = true;
  body->MovePosition(pendingTarget_);
}
