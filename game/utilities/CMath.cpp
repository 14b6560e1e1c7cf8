#include "game/utilities/CMath.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include <glm/geometric.hpp>

namespace {

// A non-negative number rounded to `decimals` places, halves away from zero,
// as its whole digits and exactly `decimals` fraction digits. Rounding works
// on the shortest decimal text that reads back as the number, so 9999.5
// becomes 10000 and 12.35 (stored as 12.3499...) becomes 12.4, as the amount
// reads.
struct Rounded {
  std::string whole;
  std::string fraction;
};

Rounded RoundDecimal(double magnitude, int decimals) {
  // Fixed notation of any finite double fits: at most 309 whole digits, or
  // "0." and about 340 fraction digits for the smallest subnormals.
  std::array<char, 512> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed);
  std::string_view text = ec == std::errc{} ? std::string_view(buf.data(), static_cast<std::size_t>(end - buf.data()))
                                            : std::string_view("0");
  const std::size_t point = text.find('.');
  std::string whole(text.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
  const auto keep = static_cast<std::size_t>(decimals);
  fraction.resize(std::max(fraction.size(), keep + 1), '0');
  const bool up = fraction[keep] >= '5';
  std::string digits = whole + fraction.substr(0, keep);
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  const std::size_t split = digits.size() - keep;
  return {digits.substr(0, split), digits.substr(split)};
}

// Digits grouped by thousands with commas: "1234567" -> "1,234,567".
std::string Grouped(const std::string& digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string CMath::FormatNumberWithK(double num) {
  if (std::isnan(num)) return "NaN";
  if (std::isinf(num)) return num > 0 ? "Infinity" : "-Infinity";
  // Every factor of 1000 from 100,000 up becomes one "K", applied from the
  // inside out: 12,345,678 -> 12,345.678 "K" -> 12.345678 "KK".
  std::string suffix;
  while (num >= 100000.0) {
    num /= 1000.0;
    suffix += 'K';
  }
  if (num >= 10000.0) {
    Rounded r = RoundDecimal(num / 1000.0, 1);
    std::string text = r.fraction == "0" ? r.whole : r.whole + "." + r.fraction;
    return text + "K" + suffix;
  }
  const Rounded r = RoundDecimal(std::fabs(num), 0);
  // A negative amount that rounds to zero reads "0", not "-0".
  const bool negative = num < 0.0 && r.whole != "0";
  std::string text = negative ? "-" : "";
  text += Grouped(r.whole);
  text += suffix;
  return text;
}

std::string CMath::GetIndexPostFix(int index) {
  switch (index) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    default: return std::to_string(index) + "th";
  }
}

float CMath::GetAngle(const glm::vec3& angle1, const glm::vec3& angel2) {
  // Doubles, so that long vectors neither overflow nor lose the cosine.
  const glm::dvec3 a(angle1), b(angel2);
  const double denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denominator < 1e-15) return 0.0f;
  const double cosine = std::clamp(glm::dot(a, b) / denominator, -1.0, 1.0);
  const float angle = static_cast<float>(std::acos(cosine)) * 57.29578f;
  return glm::cross(a, b).y < 0.0 ? -angle : angle;
}

float CMath::GetPercentage(float number) { return 100.0f / number; }

int CMath::GetPercentage(int value, int percentageValue) {
  const std::int64_t quotient = static_cast<std::int64_t>(value) * percentageValue / 100;
  return static_cast<int>(std::clamp<std::int64_t>(quotient, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}
