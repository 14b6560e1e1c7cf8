#pragma once
// Round shapes drawn on a square (canvas discs and rings, blob shadows,
// particles, the shoppers' floor rings) only show inside a circle or a band
// of it. These helpers give the convex pieces of the unit square [0, 1]^2
// that such a shape can cover, so it can be drawn without the clear corners
// and hole: fewer pixels blended, the same picture.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/vec2.hpp>

namespace tr::round_outline {

// Most corners a piece gets: a polygon of `kMaxSegments`, plus four from
// clipping.
constexpr int kMaxSegments = 32;
constexpr int kMaxPoints = kMaxSegments + 4;

// Clips a convex polygon of at most kMaxSegments points to the unit square
// (one edge of the square at a time); `out` holds kMaxPoints. Returns the
// number of points left.
inline int ClipToUnitSquare(const glm::vec2* in, int n, glm::vec2* out) {
  glm::vec2 a[kMaxPoints], b[kMaxPoints];
  int count = std::clamp(n, 0, kMaxSegments);
  std::copy(in, in + count, a);
  glm::vec2* src = a;
  glm::vec2* dst = b;
  for (int edge = 0; edge < 4 && count > 0; ++edge) {
    const int axis = edge % 2;
    const float limit = edge < 2 ? 0.0f : 1.0f;
    const float sign = edge < 2 ? 1.0f : -1.0f;  // inside: sign * (p - limit) >= 0
    int m = 0;
    for (int i = 0; i < count && m + 2 <= kMaxPoints; ++i) {
      const glm::vec2 p = src[i], q = src[(i + 1) % count];
      const float dp = sign * (p[axis] - limit), dq = sign * (q[axis] - limit);
      if (dp >= 0.0f) dst[m++] = p;
      if ((dp >= 0.0f) != (dq >= 0.0f)) dst[m++] = p + (q - p) * (dp / (dp - dq));
    }
    std::swap(src, dst);
    count = m;
  }
  std::copy(src, src + count, out);
  return count;
}

// Calls emit(const glm::vec2* points, int count) with convex pieces, inside
// the unit square, that together cover everything of it within `outer` of
// the centre (0.5, 0.5) and farther than `inner` from it: one polygon when
// inner <= 0, else a band of `segments` pieces. The outer edges lie outside
// the circle of radius `outer`, the inner ones inside the circle of radius
// `inner`.
template <class Emit>
void ForEachPiece(float inner, float outer, int segments, Emit&& emit) {
  const int n = std::clamp(segments, 3, kMaxSegments);
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
  const float around = outer / std::cos(step * 0.5f);
  auto corner = [&](int k, float radius) {
    const float angle = step * (static_cast<float>(k) + 0.5f);
    return glm::vec2(0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle));
  };
  glm::vec2 clipped[kMaxPoints];
  if (inner <= 0.0f) {
    glm::vec2 poly[kMaxSegments];
    for (int k = 0; k < n; ++k) poly[k] = corner(k, around);
    const int m = ClipToUnitSquare(poly, n, clipped);
    if (m >= 3) emit(static_cast<const glm::vec2*>(clipped), m);
    return;
  }
  for (int k = 0; k < n; ++k) {
    const glm::vec2 piece[4] = {corner(k, inner), corner(k, around), corner(k + 1, around), corner(k + 1, inner)};
    const int m = ClipToUnitSquare(piece, 4, clipped);
    if (m >= 3) emit(static_cast<const glm::vec2*>(clipped), m);
  }
}

}  // namespace tr::round_outline
