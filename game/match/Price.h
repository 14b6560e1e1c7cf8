#pragma once
// Shelf prices: drawn, rounded to cents and written as text.
#include <string>

namespace Price {

// Lowest and highest shelf price, dollars (both can be drawn).
inline constexpr float MIN = 2.3f;
inline constexpr float MAX = 200.3f;

// `dollars` rounded to two decimals, halves to the even cent, computed as
// round(dollars * 100) / 100 in double precision.
[[nodiscard]] double RoundToCents(double dollars);
// A fresh price: Random::Range(MIN, MAX) widened to double, then rounded
// to cents.
[[nodiscard]] double Draw();
// Appends the shortest decimal text that reads back as `dollars`, with a
// point and no exponent and no trailing zeros: 57.3, 120, 0.05. Allocates
// only when `out` has to grow.
void AppendText(std::string& out, double dollars);
[[nodiscard]] std::string Text(double dollars);

}  // namespace Price
