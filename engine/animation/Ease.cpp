/*
 * Maps linear progress to eased progress with closed-form curves and no stored state. Evaluate
 * settles the ends and picks the formula; the power curves share three helpers that take the
 * exponent, and the bounce curves are flips or halves of one function, OutBounce.
 */
#include "engine/animation/Ease.h"

#include <cmath>
#include <numbers>

namespace tr {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// InElastic and OutElastic feed 10t into the sine, so one full swing takes 0.3 of the tween.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

float Pow(float x, int n) noexcept {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

float In(int n, float t) noexcept { return Pow(t, n); }
float Out(int n, float t) noexcept { return 1.0f - Pow(1.0f - t, n); }
// The second half is the first turned about (0.5, 0.5). With n = 2, t = 0.25 gives 2 * 0.0625 =
// 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOut(int n, float t) noexcept {
  return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four parabolas of one curvature. Since n is d squared, the first reaches 1 at t = 1/d, and each
// later one, shifted to its own lowest point, starts and ends at 1: at t = 2/d the second gives
// 0.25 + 0.75.
float OutBounce(float t) noexcept {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

// A NaN t fails the first test and gives 0; a value outside the enum falls through to plain linear
// t.
float Evaluate(Ease ease, float t) noexcept {
  // The exact ends are returned directly: the formulas below are only
  // approximately 0 and 1 there in floating point.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return In(2, t);
    case Ease::OutQuad: return Out(2, t);
    case Ease::InOutQuad: return InOut(2, t);
    case Ease::InCubic: return In(3, t);
    case Ease::OutCubic: return Out(3, t);
    case Ease::InOutCubic: return InOut(3, t);
    case Ease::InQuart: return In(4, t);
    case Ease::OutQuart: return Out(4, t);
    case Ease::InOutQuart: return InOut(4, t);
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      const float u = 2.0f * t;
      if (t < 0.5f) return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
      const float v = u - 2.0f;
      return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
    case Ease::OutElastic:
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
    case Ease::InOutElastic: {
      const float s = std::sin((20.0f * t - 11.125f) * kElasticInOut);
      if (t < 0.5f) return -(std::exp2(20.0f * t - 10.0f) * s) / 2.0f;
      return std::exp2(-20.0f * t + 10.0f) * s / 2.0f + 1.0f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  return t;
}

}  // namespace tr
