/*
 * Builds clips and samples their curves. The builder gathers curves and events in a clip of its
 * own; Build copies that, works out the length and sorts the events, so playback can rely on
 * ordered times and on curves that have a key. Evaluate then turns a clip time into a value
 * between two neighbouring keys.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace tr {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key after time; the key before it starts the segment. The returns above keep
  // both in range. Of keys sharing a time the last one counts here: (0, 0), (1, 5), (1, 9), (2, 9)
  // give 9 at time 1, a jump.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
  const Keyframe& a = keys[i];
  const Keyframe& b = keys[i + 1];
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  const float u = (time - a.time) / span;
  if (interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * u;

  // Cubic Hermite. A key's slope is the slope between its neighbours, or
  // flat at the ends and where the curve turns, so a key that is a peak
  // stays the peak.
  auto slope = [this](std::size_t k) {
    if (k == 0 || k + 1 >= keys.size()) return 0.0f;
    const Keyframe& p = keys[k - 1];
    const Keyframe& c = keys[k];
    const Keyframe& n = keys[k + 1];
    if ((c.value - p.value) * (n.value - c.value) <= 0.0f) return 0.0f;
    const float dt = n.time - p.time;
    return dt > 0.0f ? (n.value - p.value) / dt : 0.0f;
  };
  // Slopes are per second but u runs from 0 to 1 over the segment, so they are scaled by its span.
  const float m0 = slope(i) * span;
  const float m1 = slope(i + 1) * span;
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

AnimationClip::Builder::Builder(std::string name) { clip_.name_ = std::move(name); }

AnimationClip::Builder& AnimationClip::Builder::Loop(bool loop) {
  clip_.loop_ = loop;
  return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Length(float seconds) {
  fixedLength_ = std::max(seconds, 0.0f);
  return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Curve(std::string path, CurveProperty property,
                                                      std::vector<Keyframe> keys, Interpolation interpolation) {
  if (keys.empty()) {
    Log::Line("Clip \"{}\": the curve on \"{}\" has no keys; dropped", clip_.name_, path);
    return *this;
  }
  // Stable, so keys given for the same time keep their order.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  for (Keyframe& k : keys) k.time = std::max(k.time, 0.0f);
  clip_.curves_.push_back(AnimationCurve{std::move(path), property, interpolation, std::move(keys)});
  return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Event(float time, std::string function) {
  clip_.events_.push_back(AnimationEvent{std::max(time, 0.0f), std::move(function)});
  return *this;
}

AnimationClipPtr AnimationClip::Builder::Build() {
  // A copy, so further calls on the builder leave this clip unchanged.
  auto clip = std::make_shared<AnimationClip>(clip_);
  float length = 0.0f;
  for (const auto& c : clip->curves_) length = std::max(length, c.keys.back().time);
  for (const auto& e : clip->events_) length = std::max(length, e.time);
  // -1 means unset, so Length(0) still counts. With Length(1), a key at 2 moves to 1 and keeps its
  // value.
  if (fixedLength_ >= 0.0f) {
    length = fixedLength_;
    for (auto& c : clip->curves_)
      for (auto& k : c.keys) k.time = std::min(k.time, length);
    for (auto& e : clip->events_) e.time = std::min(e.time, length);
  }
  clip->length_ = length;
  // Sorted because FireEvents stops at the first event past its span; events at equal times fire
  // in the order they were added.
  std::stable_sort(clip->events_.begin(), clip->events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

}  // namespace tr
