#pragma once
// Value tweens: move a float, vector, colour or rotation from its current
// value to a target over a duration with an easing curve, and sequences of
// such moves.
//
//   Tween::To([&] { return pitch; }, [&](float v) { pitch = v; }, 1.5f, 0.3f)
//       .SetEase(Ease::OutBack).SetLink(*this).OnComplete([] { ... });
//   Sequence s;
//   s.Append(Tween::LocalScale(t, glm::vec3(1.2f), 0.1f)).Append(Tween::LocalScale(t, glm::vec3(1), 0.1f));
//
// A tween starts playing when it is made and is advanced by the
// AnimationSystem in frame step 6 with the scaled frame time (or the
// unscaled one, SetUnscaledTime). The start value is read when the tween
// starts, after its delay, unless From() fixed it. A finished or killed
// tween is gone: its handle tests inactive and every call on it does
// nothing.
//
// Lifetime: a tween linked to a host (SetLink) is killed, without its
// completion callback, once the host is destroyed. A tween that writes
// through a pointer or a lambda capturing a component must be linked to
// that component, or the write outlives it.
//
// Storage is reused: frames that create no tween allocate nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/animation/Ease.h"

namespace tr {

class Object;
class Component;
class Transform;

enum class LoopType : std::uint8_t {
  Restart,  // every loop runs from the start value to the target
  Yoyo,     // odd loops run back from the target to the start value
};

// Identifies one tween in the process-wide pool; stale once it has ended.
struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
};

// What every tween and sequence handle can do. Handles are cheap copies;
// all copies control the same tween.
class TweenHandle {
 public:
  [[nodiscard]] bool IsActive() const;
  // Active and not paused.
  [[nodiscard]] bool IsPlaying() const;
  // Seconds it has played (scaled or unscaled, pauses excluded); 0 once gone.
  [[nodiscard]] float Elapsed() const;
  // Delay plus all loops; infinite loops count once.
  [[nodiscard]] float Duration() const;

  // Ends the tween now. With `complete`, it first jumps to its final value
  // and runs its completion callback.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();

  [[nodiscard]] TweenId id() const noexcept { return id_; }

  // Advances every top-level tween; called by the AnimationSystem.
  static void StepAll(float deltaTime, float unscaledDeltaTime);
  // Ends every tween at once, without callbacks (engine shutdown, tests).
  static void KillAll();
  // Top-level tweens and sequences alive now.
  [[nodiscard]] static std::size_t ActiveCount();

 protected:
  TweenHandle() = default;
  explicit TweenHandle(TweenId id) : id_(id) {}
  void SetEaseImpl(Ease ease);
  void SetDelayImpl(float seconds);
  void SetLoopsImpl(int loops, LoopType type);
  void SetLinkImpl(Object& host);
  void SetUnscaledImpl(bool unscaled);
  void OnCompleteImpl(std::function<void()> callback);
  void OnUpdateImpl(std::function<void()> callback);

  TweenId id_;
};

// The chainable settings, returning the concrete handle type.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  Self& SetEase(Ease ease) {
    SetEaseImpl(ease);
    return self();
  }
  // Seconds before the tween starts (once, not per loop). [>= 0]
  Self& SetDelay(float seconds) {
    SetDelayImpl(seconds);
    return self();
  }
  // loops >= 1, or -1 for endless.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    SetLoopsImpl(loops, type);
    return self();
  }
  // Dies with `host` (a component or a game object).
  Self& SetLink(Object& host) {
    SetLinkImpl(host);
    return self();
  }
  // Advance with real time, unaffected by Time::timeScale (pause menus).
  Self& SetUnscaledTime(bool unscaled = true) {
    SetUnscaledImpl(unscaled);
    return self();
  }
  // Runs once, when the last loop ends (or on Complete()).
  Self& OnComplete(std::function<void()> callback) {
    OnCompleteImpl(std::move(callback));
    return self();
  }
  // Runs after every step that moved the tween.
  Self& OnUpdate(std::function<void()> callback) {
    OnUpdateImpl(std::move(callback));
    return self();
  }

 protected:
  using TweenHandle::TweenHandle;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;  // inactive

  // From the getter's value when it starts to `target`, over `duration`
  // seconds, writing through `setter`.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float target, float duration);
  static Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 target,
                  float duration);
  static Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 target,
                  float duration);
  // Colours: each channel moves on its own.
  static Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 target,
                  float duration);
  // Rotations move along the shortest arc.
  static Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat target,
                  float duration);

  // Through a pointer, which must stay valid while the tween lives: link
  // the tween to the pointer's owner.
  static Tween To(float* value, float target, float duration);
  static Tween To(glm::vec2* value, glm::vec2 target, float duration);
  static Tween To(glm::vec3* value, glm::vec3 target, float duration);
  static Tween To(glm::vec4* value, glm::vec4 target, float duration);
  static Tween To(glm::quat* value, glm::quat target, float duration);

  // Transform and alpha shorthands, linked to what they move.
  static Tween LocalMove(Transform& transform, glm::vec3 target, float duration);
  static Tween LocalScale(Transform& transform, glm::vec3 target, float duration);
  static Tween LocalRotate(Transform& transform, glm::quat target, float duration);
  // `component` must implement HasAlpha; otherwise a line is logged and the
  // returned tween is inactive.
  static Tween Fade(Component& component, float alpha, float duration);

  // Fixes the start value instead of reading it when the tween starts. The
  // type must be the tween's value type.
  Tween& From(float v) { return FromPacked(glm::vec4(v, 0, 0, 0), 0); }
  Tween& From(glm::vec2 v) { return FromPacked(glm::vec4(v, 0, 0), 1); }
  Tween& From(glm::vec3 v) { return FromPacked(glm::vec4(v, 0), 2); }
  Tween& From(glm::vec4 v) { return FromPacked(v, 3); }
  Tween& From(glm::quat q) { return FromPacked(glm::vec4(q.x, q.y, q.z, q.w), 4); }

 private:
  friend class Sequence;
  explicit Tween(TweenId id) : TweenSettings<Tween>(id) {}
  Tween& FromPacked(glm::vec4 v, int kind);
};

// A timeline of tweens and callbacks. Items are placed while the sequence
// has not started (before its first step); the tweens placed in it are
// played by it from then on and no longer run on their own. A sequence's
// own loops, ease, delay, link and callbacks work as a tween's; its ease
// remaps the timeline. A sequence placed in another plays once.
class Sequence : public TweenSettings<Sequence> {
 public:
  // Makes a new, empty sequence (a live handle, unlike Tween's default).
  Sequence();

  // At the current end.
  Sequence& Append(const TweenHandle& tween);
  // At the start time of the item placed last by Append or Insert.
  Sequence& Join(const TweenHandle& tween);
  // At `time` seconds from the sequence start; may extend its length.
  Sequence& Insert(float time, const TweenHandle& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float time, std::function<void()> callback);

  operator Tween() const { return Tween(id_); }  // NOLINT: a sequence is a tween

 private:
  Sequence& Place(double time, const TweenHandle& tween, bool setJoinPoint);
  Sequence& PlaceCallback(double time, std::function<void()> callback);
};

}  // namespace tr
