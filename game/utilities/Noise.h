#pragma once
// Three-dimensional simplex noise in its common reference form, used by the
// shake tween. Deterministic: the same point always gives the same value.
struct Noise {
  // Simplex noise at (pX, pY, pZ), computed in double precision and mapped
  // from about [-1, 1] to [0, 1] as (32 * n + 1) / 2. Smooth; exactly 0.5 at
  // the corners of the simplex grid (among them every integer point whose
  // coordinates add up to a multiple of 3); features about one unit wide.
  [[nodiscard]] static float GetNoise(float pX, float pY, float pZ) noexcept;
};
