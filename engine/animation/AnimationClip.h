#pragma once
// AnimationClip: keyframed property curves and named events on a timeline,
// played by an Animator. Clips are immutable once built and shared between
// every animator that plays them.
//
//   auto pop = AnimationClip::Builder("Pop")
//                  .Curve("Body", CurveProperty::ScaleY, {{0, 1}, {0.1f, 1.3f}, {0.25f, 1}}, Interpolation::Smooth)
//                  .Event(0.1f, "OnPopped")
//                  .Build();
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tr {

// What a curve drives on its target object.
enum class CurveProperty : std::uint8_t {
  PositionX, PositionY, PositionZ,  // local position
  ScaleX, ScaleY, ScaleZ,           // local scale
  Alpha,                            // every HasAlpha component of the target, clamped to [0, 1]
};

enum class Interpolation : std::uint8_t {
  Linear,
  // Cubic through the keys, flat at the first and last key and at keys
  // where the curve turns, so a peak stays at its key.
  Smooth,
};

struct Keyframe {
  float time = 0.0f;  // seconds from the clip start
  float value = 0.0f;
};

struct AnimationCurve {
  // Slash-separated names of children from the animator's object ("" is the
  // object itself; "Lid/Handle" is the child Handle of its child Lid).
  std::string path;
  CurveProperty property = CurveProperty::PositionX;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Keyframe> keys;  // sorted by time, at least one

  // Holds the first and last values outside the keys' span.
  [[nodiscard]] float Evaluate(float time) const;
};

// Calls the handler `function` on the animator's object (SendMessage) when
// the clip passes `time`.
struct AnimationEvent {
  float time = 0.0f;
  std::string function;
};

class AnimationClip {
 public:
  class Builder;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  // Seconds; the last key or event unless set.
  [[nodiscard]] float length() const noexcept { return length_; }
  [[nodiscard]] bool loop() const noexcept { return loop_; }
  [[nodiscard]] const std::vector<AnimationCurve>& curves() const noexcept { return curves_; }
  // Sorted by time, within [0, length].
  [[nodiscard]] const std::vector<AnimationEvent>& events() const noexcept { return events_; }

 private:
  std::string name_;
  float length_ = 0.0f;
  bool loop_ = false;
  std::vector<AnimationCurve> curves_;
  std::vector<AnimationEvent> events_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

class AnimationClip::Builder {
 public:
  explicit Builder(std::string name);

  Builder& Loop(bool loop = true);
  // Fixes the length; keys and events beyond it are clamped to it.
  Builder& Length(float seconds);
  // Keys need not be sorted; a curve without keys is dropped with a log line.
  Builder& Curve(std::string path, CurveProperty property, std::vector<Keyframe> keys,
                 Interpolation interpolation = Interpolation::Linear);
  Builder& Event(float time, std::string function);

  [[nodiscard]] AnimationClipPtr Build();

 private:
  AnimationClip clip_;
  float fixedLength_ = -1.0f;
};

}  // namespace tr
