#pragma once
// The on-screen joystick: a ring on the screen canvas (bgImg) whose own
// pointer events turn a drag into a steering direction, and a handle
// (jsImg) that follows the finger. The gamepad's left stick, and then the
// arrow keys and WASD, feed the same direction while no finger holds the
// ring.
//
// Floating: the component sits on a larger touch area (its object's
// graphic, the lower part of the screen) with the ring inside it. A press
// anywhere on the area brings the ring there, centred on the finger (kept
// whole on screen), and the drag steers from that point; on release the
// ring goes back to where the scene put it. The ring's rectangle still
// gives the scale: its edge is a direction of length 1.
//
// InputDirection is in joystick space: x from the horizontal drag (+ right
// on screen), y always 0, z from the vertical drag (+ up on screen); length
// at most 1, zero while nothing holds it. PlayerMovement turns it into a
// floor direction through the camera's view.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEvents.h"

namespace tr {
class Camera;
class Image;
class Transform;
}  // namespace tr

class VirtualJoystick : public tr::Component,
                        public tr::IPointerDownHandler,
                        public tr::IPointerUpHandler,
                        public tr::IBeginDragHandler,
                        public tr::IDragHandler {
 public:
  // The ring: its rectangle is the input area and its size the scale. Put
  // this component on the ring's object (or an ancestor) so its pointer
  // events reach it. Scene data.
  tr::Ref<tr::Image> bgImg;
  // The handle, anchored at the ring's centre; it travels at most a third
  // of the ring's width or height from there. Scene data.
  tr::Ref<tr::Image> jsImg;
  // Scene data; no behaviour reads it.
  tr::Ref<tr::Transform> jstick;
  // See the floating joystick above; false: only presses on the ring count
  // and the ring stays put. Scene data.
  bool floating = false;
  // The main camera when the joystick woke; no behaviour reads it.
  tr::Ref<tr::Camera> mainCam;

  [[nodiscard]] const glm::vec3& InputDirection() const noexcept { return inputDirection_; }

  // Pointer down is handled exactly as a drag at the pressed point (after a
  // floating ring has come to it). Ignored while the ring is hidden.
  void OnPointerDown(const tr::PointerEventData& e) override;
  void OnBeginDrag(const tr::PointerEventData& e) override;
  void OnDrag(const tr::PointerEventData& e) override;
  // Direction back to zero, handle to the centre.
  void OnPointerUp(const tr::PointerEventData& e) override;

  // Steers to the screen point `screen` (drawable pixels, origin top left):
  // the point taken relative to the ring's centre and divided by half the
  // ring's size, clamped to length 1; the handle follows. Ignored when the
  // ring has no size on screen.
  void DragTo(glm::vec2 screen);
  // The screen pixel a finger would hold to steer `direction` (joystick
  // space, x and z used): the inverse of DragTo for lengths up to 1. False
  // when the ring is missing or has no size on screen.
  bool ScreenPointForDirection(const glm::vec3& direction, glm::vec2& screen) const;
  // The direction the held arrow keys and WASD point (up is +z), length 1
  // or zero when none or opposite ones are held.
  [[nodiscard]] static glm::vec3 KeyboardDirection();
  // True while a key that drives is held: an arrow key, WASD or Space.
  [[nodiscard]] static bool DriveKeysHeld();
  // True while a finger holds the ring (from its pointer down to its up).
  [[nodiscard]] bool held() const noexcept { return pointerHeld_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void SetDirection(const glm::vec3& direction);
  void Release();
  // Moves the ring so its centre is at `screen`, as near as the screen's
  // edges let it.
  void FloatTo(glm::vec2 screen);
  // The ring back at its resting place.
  void GoHome();

  glm::vec3 inputDirection_{0.0f};
  bool pointerHeld_ = false;
  bool padSteering_ = false;  // the stick, not a finger, set the direction
  bool keySteering_ = false;  // the keys set the direction
  bool moved_ = false;        // the ring floats away from ringHome_
  glm::vec2 ringHome_{0.0f};  // the ring's anchored position as the scene put it
};
