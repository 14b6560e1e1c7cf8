#pragma once
// Small 2D helpers of the screen canvas: affine maps and pixel rectangles.
#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

namespace tr {

// p' = (a*x + c*y + tx, b*x + d*y + ty). The canvas uses them to map an
// element's local canvas units (pivot at the origin, +y up) to screen
// pixels (origin top left, +y down).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  [[nodiscard]] glm::vec2 Apply(glm::vec2 p) const noexcept { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  [[nodiscard]] glm::vec2 ApplyVector(glm::vec2 v) const noexcept { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this * o: applies o first.
  [[nodiscard]] Affine2 operator*(const Affine2& o) const noexcept {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  [[nodiscard]] float Determinant() const noexcept { return a * d - b * c; }
  // Identity-like fallback when the map collapses (a zero scale).
  [[nodiscard]] Affine2 Inverse() const noexcept {
    const float det = Determinant();
    if (std::abs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    const float ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Pixels per local unit, averaged over both axes.
  [[nodiscard]] float UniformScale() const noexcept { return std::sqrt(std::abs(Determinant())); }
  // True when the map only scales (positively along x, flips y) and moves.
  [[nodiscard]] bool AxisAligned() const noexcept {
    return std::abs(b) < 1e-6f && std::abs(c) < 1e-6f && a > 0.0f && d < 0.0f;
  }
  static Affine2 Translation(float x, float y) noexcept { return {1, 0, 0, 1, x, y}; }
  static Affine2 Scale(float sx, float sy) noexcept { return {sx, 0, 0, sy, 0, 0}; }
};

// A rectangle in screen pixels, origin top left, +y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  [[nodiscard]] bool Contains(glm::vec2 p) const noexcept { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  [[nodiscard]] glm::vec2 center() const noexcept { return {x + w * 0.5f, y + h * 0.5f}; }
  [[nodiscard]] PixelRect Intersect(const PixelRect& o) const noexcept {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
};

}  // namespace tr
