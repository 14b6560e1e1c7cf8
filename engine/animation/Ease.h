#pragma once
// Easing curves for tweens: each maps the linear progress t in [0, 1] to the
// eased progress. Every curve returns exactly 0 at t = 0 and exactly 1 at
// t = 1, so a tween always lands on its target; Back and Elastic overshoot
// [0, 1] in between, Bounce stays inside it.
#include <cstdint>

namespace tr {

enum class Ease : std::uint8_t {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// t outside [0, 1] is clamped first.
[[nodiscard]] float Evaluate(Ease ease, float t) noexcept;

}  // namespace tr
