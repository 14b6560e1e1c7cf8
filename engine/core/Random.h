#pragma once
// One seedable random generator for the whole game, so a seeded run
// replays exactly.
#include <cstdint>

namespace tr {

class Random {
 public:
  static void Seed(std::uint32_t seed);
  // Whole number in [min, max): max is excluded. Returns min when max <= min.
  static int Range(int min, int max);
  // Number in [min, max], both ends included.
  static float Range(float min, float max);
  // Number in [0, 1], both ends included.
  static float value();
};

}  // namespace tr
