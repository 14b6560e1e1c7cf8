#pragma once
// Colours from components on a 0..255 scale. Results are glm::vec4 (r, g, b,
// a) in 0..1; inputs outside 0..255 are not clamped.
#include <glm/vec4.hpp>

struct Colors {
  static constexpr glm::vec4 RGBA(float r, float g, float b, float a) noexcept {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static constexpr glm::vec4 RGB(float r, float g, float b) noexcept {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
  }
  // `color` with its alpha replaced by a / 255.
  static constexpr glm::vec4 Alpha(glm::vec4 color, float a) noexcept {
    return {color.x, color.y, color.z, a / 255.0f};
  }
};
