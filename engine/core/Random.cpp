/*
 * Draws all numbers from one shared Mersenne Twister with a fixed starting seed, so the results
 * depend on the order of calls across both Range overloads and value().
 */
#include "engine/core/Random.h"

#include <random>

namespace tr {
namespace {
std::mt19937& Generator() {
  static std::mt19937 gen(12345u);
  return gen;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // 64-bit span so that Range(INT_MIN, INT_MAX) cannot overflow.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // The distribution includes both ends, hence span - 1: Range(-2, 3) has span 5, draws 0..4 and
  // returns -2..2.
  std::uniform_int_distribution<std::uint64_t> dist(0, span - 1);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(dist(Generator())));
}

float Random::value() {
  auto& gen = Generator();
  return static_cast<float>(static_cast<double>(gen()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace tr
