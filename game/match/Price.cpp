#include "game/match/Price.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/core/Random.h"

namespace Price {

double RoundToCents(double dollars) {
  // nearbyint rounds halves to even in the default rounding mode.
  return std::nearbyint(dollars * 100.0) / 100.0;
}

double Draw() { return RoundToCents(static_cast<double>(tr::Random::Range(MIN, MAX))); }

void AppendText(std::string& out, double dollars) {
  // Fixed notation without a precision is the shortest text that reads
  // back exactly; any finite double fits in this buffer.
  std::array<char, 400> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), dollars, std::chars_format::fixed);
  if (ec != std::errc{}) {
    out += '0';
    return;
  }
  out.append(buf.data(), end);
}

std::string Text(double dollars) {
  std::string s;
  AppendText(s, dollars);
  return s;
}

}  // namespace Price
