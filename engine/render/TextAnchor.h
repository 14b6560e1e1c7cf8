#pragma once
// Where a block of text sits relative to its position: one of nine points
// of its box. Shared by world-space TextMesh and the screen canvas's Text.
#include <cstdint>

namespace tr {

enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

}  // namespace tr
