#pragma once
// Frame-stepped tweens of one property of a scene object. Each operation
// returns a routine; the caller starts it on one of its own components
// (StartRoutine) or awaits it from a routine of its own, and it stops early
// when that host is destroyed or deactivated, or when its target is gone.
//
// Stepping law, unless an operation says otherwise: the first step runs in
// the frame the routine starts; it reads the start value and sets t = 0.
// Every step adds the frame's scaled time / duration to t (a duration <= 0
// makes t 1 at once), writes the interpolation at t clamped to [0, 1] and
// waits one frame; the routine ends after the wait that follows the step
// with t >= 1, whose value is exactly the target. With a time scale of 0
// nothing advances. A t within 1e-5 of 1 counts as 1, so 12 frames of 1/60 s
// finish a 0.2 s tween despite float rounding.
//
// Nothing is shared between routines: two on the same property both write
// it every frame, and the last writer wins.
//
// In a routine, await a tween through a named local (`tr::Routine zoom =
// Actions::ZoomTo(...); co_await zoom;`), not a temporary: see Routine.h.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tr {
class GameObject;
class Transform;
class Image;
class Text;
class TextMesh;
class MeshRenderer;
class SpriteRenderer;
class ParticleSystem;
}  // namespace tr

class Actions {
 public:
  // Local position to `position` (units of the parent; canvas units for UI).
  static tr::Routine Move(tr::GameObject& gameObject, glm::vec3 position, float duration);
  static tr::Routine Move(tr::Transform& trans, glm::vec3 position, float duration);
  // Like Move, but every step adds the fixed physics step (unscaled by the
  // time scale) instead of the frame time; still one step per frame.
  static tr::Routine MoveWithFixedTime(tr::GameObject& gameObject, glm::vec3 position, float duration);
  // Local scale to `scale`.
  static tr::Routine ZoomTo(tr::GameObject& gameObject, glm::vec3 scale, float duration);

  // Alpha fades: the colour goes from its start to the start colour with
  // alpha `aValue` (0..1); red, green and blue stay those of the start.
  static tr::Routine FadeTo(tr::Image& image, float aValue, float duration);
  static tr::Routine FadeTo(tr::Text& text, float aValue, float duration);
  // The sprite renderer on `obj`; ends at once when it has none.
  static tr::Routine FadeTo(tr::GameObject& obj, float aValue, float aTime);
  // The "_Color" of the renderer's own material.
  static tr::Routine FadeTo(tr::MeshRenderer& mr, float aValue, float aTime);
  static tr::Routine FadeTo(tr::SpriteRenderer& sr, float aValue, float aTime);
  // The start colour of the particles emitted from now on.
  static tr::Routine FadeTo(tr::ParticleSystem& obj, float aValue, float aTime);
  // World-space text.
  static tr::Routine FadeTo(tr::TextMesh& text, float aValue, float duration);
  // Any alpha: `owner` is the component that carries it (the routine ends
  // when it is gone). Only the alpha is written.
  static tr::Routine FadeAlpha(tr::Component& owner, tr::HasAlpha& alpha, float aValue, float duration);

  // The image colour moves to `targetColor`, each step interpolating from
  // the colour it has now, so the change eases out; the last step writes
  // exactly `targetColor`.
  static tr::Routine ChangeColor(tr::Image& g, glm::vec4 targetColor, float duration);
  // The same on the colour of the sprite renderer on `obj`, except the
  // step timing: the first step uses t = 0 (no change) and t grows after
  // each wait; once t reaches 1 the colour is set to `targetColor` and the
  // routine ends in that frame.
  static tr::Routine ChangeColor(tr::GameObject& obj, glm::vec4 targetColor, float aTime);

  // Local rotation to the Euler angles `target` (degrees), each step
  // interpolating spherically from the current local rotation.
  static tr::Routine RotateTo(tr::GameObject& obj, glm::vec3 target, float duration);
  // World rotation, spherically from the world rotation at the first step.
  static tr::Routine RotateTo(tr::GameObject& obj, glm::quat target, float duration);
  // Never ends by itself: every frame, from the first, turns the object
  // about `rotateDirection` in its own axes by speed * frame time degrees.
  // A zero axis turns nothing.
  static tr::Routine RotateAlways(tr::GameObject& g, glm::vec3 rotateDirection, float speed);

  // Local position of `t` on an arc: progress p grows by frame time /
  // jumpDuration; position = lerp(start, end, p) + (0, sin(pi p) *
  // jumpHeight, 0), p clamped to [0, 1]. Ends by the stepping law.
  static tr::Routine JumpTo(tr::Transform& t, glm::vec3 startPosition, glm::vec3 endPosition, float jumpDuration,
                            float jumpHeight);
  // The same arc at a speed: `jumpDuration` is in units per second along
  // the straight line. A speed <= 0 or a zero distance lands at once.
  static tr::Routine Jump(tr::Transform& t, glm::vec3 startPosition, glm::vec3 endPosition, float jumpDuration,
                          float jumpHeight);

  // Damped noise shake of the local x and y around the start position for
  // `duration` seconds: full strength for the first half, falling linearly
  // to 0 at the end; offsets up to `magnitude` on each axis; `shakingSpeed`
  // is how far the noise is travelled over the whole shake. Then the start
  // position is put back, one frame before the routine ends. The phase is
  // drawn from tr::Random.
  static tr::Routine DoShake(tr::GameObject& g, float duration, float magnitude, float shakingSpeed);
};
