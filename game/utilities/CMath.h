#pragma once
// Number formatting for money amounts and ranks, and small angle and
// percentage helpers. Stateless.
#include <glm/vec3.hpp>
#include <string>

struct CMath {
  // Money text, invariant format (comma groups, point decimal), halves
  // rounded away from zero on the number's shortest decimal form:
  //   below 10,000 (negatives included): whole number, grouped ("9,999", "-1,234")
  //   10,000 up to 100,000: thousands with at most one decimal ("12.3K", "100K")
  //   from 100,000: the thousands formatted by these rules, then "K" ("1,235K", "12.3KK")
  // Not-a-number gives "NaN"; infinities give "Infinity" and "-Infinity".
  [[nodiscard]] static std::string FormatNumberWithK(double num);
  // "1st", "2nd", "3rd"; every other number (0, 11, 21, negatives) gets "th".
  [[nodiscard]] static std::string GetIndexPostFix(int index);
  // Signed angle in degrees, -180..180, between two vectors: negative when
  // the y component of angle1 x angel2 is below zero. 0 when either vector is
  // (nearly) zero.
  [[nodiscard]] static float GetAngle(const glm::vec3& angle1, const glm::vec3& angel2);
  // 100 / number (infinite for 0).
  [[nodiscard]] static float GetPercentage(float number);
  // value * percentageValue / 100 in whole numbers, truncated toward zero
  // (-7 * 50 / 100 = -3). The product is taken in 64 bits; a quotient outside
  // the int range saturates.
  [[nodiscard]] static int GetPercentage(int value, int percentageValue);
};
