#pragma once
// The size of the drawable surface in pixels. The platform writes it on
// start-up and on every resize; without a surface (--no-render and tests) it
// holds the virtual size the game lays its canvas out for (540 x 960 unless
// set otherwise), so layout, raycasts and scripts behave the same.
namespace tr {

struct Screen {
  static inline int width = 540;
  static inline int height = 960;
  // Drawable pixels per window point (2 on a high-DPI display).
  static inline float pixelRatio = 1.0f;
  // False in a run that never draws (--no-render): what only shows on
  // screen, and nothing in the game reads, may skip its work.
  static inline bool drawn = true;
  static void Reset() {
    width = 540;
    height = 960;
    pixelRatio = 1.0f;
    drawn = true;
  }
};

}  // namespace tr
