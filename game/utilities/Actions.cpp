/*
 * Builds coroutines that move, scale, fade, recolour, turn, throw and shake scene objects over
 * several frames. The public functions wrap their target in a Ref and hand it to a routine in the
 * unnamed namespace. Most of these advance a Progress by the frame time, write the blended value,
 * wait a frame and then check that the target still exists, since it may be destroyed during the
 * wait. In that pattern the first step is written before the first wait, and the routine ends one
 * frame after the final value.
 */
#include "game/utilities/Actions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <glm/glm.hpp>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/utilities/Noise.h"

using tr::Ref;
using tr::Routine;

namespace {

// Absorbs rounding in the summed steps: a hundred steps of 0.01f at duration 1 add up to about
// 0.99999998, which would otherwise cost one more frame.
constexpr double kDoneEpsilon = 1e-5;

// A routine that ends in its first step.
Routine Finished() { co_return; }

// The progress t of the stepping law.
class Progress {
 public:
  // `perSecond`: t gained per second of the step time; infinite for a
  // duration <= 0.
  explicit Progress(double perSecond) noexcept : perSecond_(perSecond) {}
  // A duration of 0.5 gives 2 per second; zero or less gives infinity, so the first Advance
  // finishes.
  static Progress ForDuration(float duration) noexcept {
    return Progress(duration > 0.0f ? 1.0 / static_cast<double>(duration) : INFINITY);
  }

  // Adds one step of `stepSeconds` and returns t clamped to [0, 1].
  float Advance(float stepSeconds) noexcept {
    // Infinity is handled apart because a frame of zero length would give 0 * infinity, a NaN that
    // never compares as done.
    if (std::isinf(perSecond_)) {
      t_ = 1.0;
    } else {
      t_ += static_cast<double>(stepSeconds) * perSecond_;
      if (t_ >= 1.0 - kDoneEpsilon) t_ = 1.0;
    }
    return static_cast<float>(std::clamp(t_, 0.0, 1.0));
  }
  [[nodiscard]] bool done() const noexcept { return t_ >= 1.0; }

 private:
  double perSecond_;
  double t_ = 0.0;
};

template <class T>
T Lerp(const T& from, const T& to, float t) {
  // Hands back the target itself at the end, so the last write is exactly the requested value,
  // free of rounding in the blend.
  return t >= 1.0f ? to : glm::mix(from, to, t);
}

glm::vec4 WithAlpha(glm::vec4 c, float a) {
  c.a = a;
  return c;
}

// One colour property of a component: how to read and write it.
template <class Get, class Set>
Routine FadeRoutine(Ref<tr::Component> owner, Get get, Set set, float aValue, float duration) {
  if (!owner) co_return;
  // Read once, so each step writes the whole colour from this start: a change made elsewhere to
  // red, green or blue during the fade is overwritten. Alpha 1 to 0 over 0.5 s at 0.1 s a frame
  // runs 0.8, 0.6, 0.4, 0.2, 0.
  const glm::vec4 start = get();
  const glm::vec4 target = WithAlpha(start, aValue);
  Progress p = Progress::ForDuration(duration);
  do {
    set(Lerp(start, target, p.Advance(tr::Time::deltaTime)));
    co_await tr::NextFrame{};
    // get and set use the owner unchecked, so this test must stand between the wait and the next
    // step.
    if (!owner) co_return;
  } while (!p.done());
}

Routine MoveRoutine(Ref<tr::Transform> target, glm::vec3 position, float duration, bool fixedStep) {
  if (!target) co_return;
  const glm::vec3 start = target->localPosition();
  Progress p = Progress::ForDuration(duration);
  do {
    // Even with fixedStep the loop runs once per frame, so the real time taken follows the frame
    // rate: a fixed step of 0.02 and a duration of 1 take 50 frames.
    const float step = fixedStep ? tr::Time::fixedDeltaTime : tr::Time::deltaTime;
    target->SetLocalPosition(Lerp(start, position, p.Advance(step)));
    co_await tr::NextFrame{};
    if (!target) co_return;
  } while (!p.done());
}

Routine ZoomRoutine(Ref<tr::Transform> target, glm::vec3 scale, float duration) {
  if (!target) co_return;
  const glm::vec3 start = target->localScale();
  Progress p = Progress::ForDuration(duration);
  do {
    target->SetLocalScale(Lerp(start, scale, p.Advance(tr::Time::deltaTime)));
    co_await tr::NextFrame{};
    if (!target) co_return;
  } while (!p.done());
}

Routine ChangeImageColorRoutine(Ref<tr::Image> image, glm::vec4 targetColor, float duration) {
  if (!image) co_return;
  Progress p = Progress::ForDuration(duration);
  do {
    // Blends from the current colour, not from a stored start, so the change runs ahead of a
    // straight line. With duration 1 and frames of 0.25 s, the share of the difference left is
    // 0.75, 0.375, 0.094, then 0.
    image->color = Lerp(image->color, targetColor, p.Advance(tr::Time::deltaTime));
    co_await tr::NextFrame{};
    if (!image) co_return;
  } while (!p.done());
}

Routine ChangeSpriteColorRoutine(Ref<tr::SpriteRenderer> sprite, glm::vec4 targetColor, float aTime) {
  Progress p = Progress::ForDuration(aTime);
  // The first pass blends by 0 and leaves the colour as it is; progress starts after the first
  // wait. Even a duration of zero therefore takes one frame to show the target colour.
  float t = 0.0f;
  while (sprite) {
    if (p.done()) {
      // Unlike the other colour routines, this one ends in the same frame as its final write.
      sprite->color = targetColor;
      co_return;
    }
    sprite->color = glm::mix(sprite->color, targetColor, t);
    co_await tr::NextFrame{};
    t = p.Advance(tr::Time::deltaTime);
  }
}

Routine RotateLocalRoutine(Ref<tr::Transform> target, glm::quat rotation, float duration) {
  Progress p = Progress::ForDuration(duration);
  while (target) {
    const float t = p.Advance(tr::Time::deltaTime);
    // Turns from the current rotation by a growing share, so it starts fast and eases in: a 90
    // degree turn over four equal steps passes 22.5, 56.25 and 81.6 degrees.
    target->SetLocalRotation(t >= 1.0f ? rotation : glm::slerp(target->localRotation(), rotation, t));
    co_await tr::NextFrame{};
    if (p.done()) co_return;
  }
}

Routine RotateWorldRoutine(Ref<tr::Transform> target, glm::quat rotation, float duration) {
  if (!target) co_return;
  // The fixed start gives an even turn, unlike RotateLocalRoutine: four equal steps towards 90
  // degrees pass 22.5, 45 and 67.5.
  const glm::quat start = target->rotation();
  Progress p = Progress::ForDuration(duration);
  do {
    const float t = p.Advance(tr::Time::deltaTime);
    target->SetRotation(t >= 1.0f ? rotation : glm::slerp(start, rotation, t));
    co_await tr::NextFrame{};
    if (!target) co_return;
  } while (!p.done());
}

Routine RotateAlwaysRoutine(Ref<tr::Transform> target, glm::vec3 axis, float speed) {
  // A zero axis gives no direction to turn about, so the turn is skipped, yet the routine keeps
  // running until the target is gone.
  const bool turns = glm::dot(axis, axis) > 0.0f;
  while (target) {
    if (turns) target->Rotate(axis, speed * tr::Time::deltaTime, tr::Space::Self);
    co_await tr::NextFrame{};
  }
}

Routine JumpRoutine(Ref<tr::Transform> target, glm::vec3 start, glm::vec3 end, Progress p, float height) {
  while (target) {
    const float t = p.Advance(tr::Time::deltaTime);
    // A half sine wave: with height 2 the lift is 1.41 at t = 0.25 and 2 at t = 0.5. The float pi
    // lies slightly above pi, so the sine at t = 1 is just below zero and max removes it.
    const float lift = std::max(0.0f, std::sin(std::numbers::pi_v<float> * t)) * height;
    // Positions come from the given start, not from where the target stands, so the first step can
    // make it snap there.
    target->SetLocalPosition(Lerp(start, end, t) + glm::vec3(0.0f, t >= 1.0f ? 0.0f : lift, 0.0f));
    co_await tr::NextFrame{};
    if (p.done()) co_return;
  }
}

Routine ShakeRoutine(Ref<tr::Transform> target, float duration, float magnitude, float shakingSpeed) {
  if (!target) co_return;
  const glm::vec3 start = target->localPosition();
  const float phase = tr::Random::Range(-1000.0f, 1000.0f);
  float elapsed = 0.0f;
  // A duration of zero or less skips the loop, which also keeps the division by duration from
  // meeting zero.
  while (elapsed < duration) {
    elapsed += tr::Time::deltaTime;
    const float p = elapsed / duration;
    // Full strength for the first half, then a straight fall to nothing: 1 at p = 0.5, 0.5 at p =
    // 0.75, 0 at p = 1.
    const float damping = 1.0f - std::clamp(2.0f * p - 1.0f, 0.0f, 1.0f);
    // shakingSpeed is the distance travelled through the noise over the whole shake, not per
    // second, so a longer duration with the same value wobbles more slowly.
    const float a = phase + p * shakingSpeed;
    // A noise value of 0.5 means no offset and 1 means full magnitude. x and y sample along
    // different noise axes, so they don't move in step.
    const float x = (2.0f * Noise::GetNoise(a, 0.0f, 0.0f) - 1.0f) * magnitude * damping;
    const float y = (2.0f * Noise::GetNoise(0.0f, a, 0.0f) - 1.0f) * magnitude * damping;
    target->SetLocalPosition({start.x + x, start.y + y, start.z});
    co_await tr::NextFrame{};
    if (!target) co_return;
  }
  target->SetLocalPosition(start);
  co_await tr::NextFrame{};
}

}  // namespace

Routine Actions::Move(tr::GameObject& gameObject, glm::vec3 position, float duration) {
  return MoveRoutine(&gameObject.transform(), position, duration, false);
}

Routine Actions::Move(tr::Transform& trans, glm::vec3 position, float duration) {
  return MoveRoutine(&trans, position, duration, false);
}

Routine Actions::MoveWithFixedTime(tr::GameObject& gameObject, glm::vec3 position, float duration) {
  return MoveRoutine(&gameObject.transform(), position, duration, true);
}

Routine Actions::ZoomTo(tr::GameObject& gameObject, glm::vec3 scale, float duration) {
  return ZoomRoutine(&gameObject.transform(), scale, duration);
}

Routine Actions::FadeTo(tr::Image& image, float aValue, float duration) {
  // The lambdas hold their own Ref copies and use them unchecked, relying on FadeRoutine's tests
  // of the same object.
  Ref<tr::Image> ref(image);
  return FadeRoutine(
      ref, [ref] { return ref->color; }, [ref](glm::vec4 c) { ref->color = c; }, aValue, duration);
}

Routine Actions::FadeTo(tr::Text& text, float aValue, float duration) {
  Ref<tr::Text> ref(text);
  return FadeRoutine(
      ref, [ref] { return ref->color; }, [ref](glm::vec4 c) { ref->color = c; }, aValue, duration);
}

Routine Actions::FadeTo(tr::GameObject& obj, float aValue, float aTime) {
  tr::SpriteRenderer* sprite = obj.GetComponent<tr::SpriteRenderer>();
  // Without a sprite the caller still gets a routine to run, one that ends without waiting a
  // frame.
  if (sprite == nullptr) return Finished();
  return FadeTo(*sprite, aValue, aTime);
}

Routine Actions::FadeTo(tr::MeshRenderer& mr, float aValue, float aTime) {
  Ref<tr::MeshRenderer> ref(mr);
  return FadeRoutine(
      ref, [ref] { return ref->material().GetColor("_Color"); },
      [ref](glm::vec4 c) { ref->material().SetColor("_Color", c); }, aValue, aTime);
}

Routine Actions::FadeTo(tr::SpriteRenderer& sr, float aValue, float aTime) {
  Ref<tr::SpriteRenderer> ref(sr);
  return FadeRoutine(
      ref, [ref] { return ref->color; }, [ref](glm::vec4 c) { ref->color = c; }, aValue, aTime);
}

Routine Actions::FadeTo(tr::ParticleSystem& obj, float aValue, float aTime) {
  Ref<tr::ParticleSystem> ref(obj);
  return FadeRoutine(
      ref, [ref] { return ref->startColor; }, [ref](glm::vec4 c) { ref->startColor = c; }, aValue, aTime);
}

Routine Actions::FadeAlpha(tr::Component& owner, tr::HasAlpha& alpha, float aValue, float duration) {
  Ref<tr::Component> ref(owner);
  // A raw pointer guarded only by the owner's Ref, so alpha must live as long as owner. FadeTo for
  // a TextMesh meets this by passing the same object as both.
  tr::HasAlpha* target = &alpha;
  // Only the alpha travels; the colour channels read back unchanged.
  return FadeRoutine(
      ref, [target] { return glm::vec4(1.0f, 1.0f, 1.0f, target->GetAlpha()); },
      [target](glm::vec4 c) { target->SetAlpha(c.a); }, aValue, duration);
}

Routine Actions::FadeTo(tr::TextMesh& text, float aValue, float duration) {
  return FadeAlpha(text, text, aValue, duration);
}

Routine Actions::ChangeColor(tr::Image& g, glm::vec4 targetColor, float duration) {
  return ChangeImageColorRoutine(&g, targetColor, duration);
}

Routine Actions::ChangeColor(tr::GameObject& obj, glm::vec4 targetColor, float aTime) {
  // With no sprite renderer the Ref is empty and the routine ends at once.
  return ChangeSpriteColorRoutine(obj.GetComponent<tr::SpriteRenderer>(), targetColor, aTime);
}

// The overload decides more than the argument type: Euler angles turn the local rotation with
// easing, while a quaternion turns the world rotation at an even rate.
Routine Actions::RotateTo(tr::GameObject& obj, glm::vec3 target, float duration) {
  return RotateLocalRoutine(&obj.transform(), tr::Transform::Euler(target), duration);
}

Routine Actions::RotateTo(tr::GameObject& obj, glm::quat target, float duration) {
  return RotateWorldRoutine(&obj.transform(), target, duration);
}

Routine Actions::RotateAlways(tr::GameObject& g, glm::vec3 rotateDirection, float speed) {
  return RotateAlwaysRoutine(&g.transform(), rotateDirection, speed);
}

Routine Actions::JumpTo(tr::Transform& t, glm::vec3 startPosition, glm::vec3 endPosition, float jumpDuration,
                        float jumpHeight) {
  return JumpRoutine(&t, startPosition, endPosition, Progress::ForDuration(jumpDuration), jumpHeight);
}

Routine Actions::Jump(tr::Transform& t, glm::vec3 startPosition, glm::vec3 endPosition, float jumpDuration,
                      float jumpHeight) {
  // p gains speed / distance per second.
  const double distance = glm::distance(startPosition, endPosition);
  // A zero speed would leave p at 0 for good and a negative one would run it backwards, so both
  // land on the first step, as does a jump of no distance.
  const bool lands = jumpDuration <= 0.0f || distance <= 0.0;
  // Here jumpDuration acts as a speed: 3 over a distance of 6 gains 0.5 per second and takes two
  // seconds, where JumpTo would take three.
  const Progress p(lands ? INFINITY : static_cast<double>(jumpDuration) / distance);
  return JumpRoutine(&t, startPosition, endPosition, p, jumpHeight);
}

Routine Actions::DoShake(tr::GameObject& g, float duration, float magnitude, float shakingSpeed) {
  return ShakeRoutine(&g.transform(), duration, magnitude, shakingSpeed);
}
