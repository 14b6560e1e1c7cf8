#pragma once
// Steering of the local shopper: while the screen is held (a touch or the
// mouse button anywhere, or the gamepad's A) the shopper drives straight
// ahead at PlayerView::speed units per second, and turns towards the
// joystick's direction at up to `speed` radians per second. Only while
// GlobalData::isToMove is set; clearing it stops the shopper at once.
//
// The joystick's direction is screen-relative (right and up on screen); it
// is laid onto the floor through the main camera's view, so pushing right
// turns the shopper towards the right of the picture whatever way the
// camera rig looks.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class Camera;
class Rigidbody;
}  // namespace tr
class PlayerView;
class VirtualJoystick;

class PlayerMovement : public tr::Component {
 public:
  // Scene data.
  tr::Ref<VirtualJoystick> joystick;
  // The shopper's body, taken from this object at start. Without one (or
  // without a running physics system) the Transform is moved directly.
  tr::Ref<tr::Rigidbody> rigid;
  // The shopper. Scene data; this object's PlayerView when left empty.
  tr::Ref<PlayerView> pv;

  // Joystick space (x right, z up on screen) to a floor direction (y = 0)
  // through `view`'s orientation; without a view, one looking along +z
  // (screen right is then world -x). Lengths are kept.
  [[nodiscard]] static glm::vec3 JoystickToFloor(const glm::vec3& stick, const tr::Camera* view);
  // The inverse: the joystick direction that steers along `floor`.
  [[nodiscard]] static glm::vec3 FloorToJoystick(const glm::vec3& floor, const tr::Camera* view);

  // `current` turned towards `target` by at most `maxRadians`, keeping the
  // length of `current`. A zero target (or zero current) changes nothing;
  // exactly opposite vectors turn about +y.
  [[nodiscard]] static glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians);
  // The rotation about +y that faces along `direction` (its y ignored);
  // identity for a zero direction.
  [[nodiscard]] static glm::quat LookRotation(const glm::vec3& direction);

  // True while the shopper drives (a touch, A or a driving key held).
  [[nodiscard]] bool driving() const noexcept { return isDown; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Drive(float dt);
  void Move(const glm::vec3& delta);

  bool isDown = false;  // a touch (or A) is held
  bool touchHeld_ = false;
  bool padHeld_ = false;
  bool keysHeld_ = false;  // an arrow key, WASD or Space
  // The body target given last frame, and the Transform version after
  // this component's own changes: when no physics step has written the
  // Transform since, the next move continues from that target instead of
  // losing the distance of a frame without a step.
  glm::vec3 pendingTarget_{0.0f};
  unsigned seenVersion_ = 0;
  bool hasPending_ = false;
};
