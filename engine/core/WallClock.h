#pragma once
// The local date and time. Game code reads it through here so that tests and
// scripts can set and move it.
#include <cstdint>
#include <string>

namespace tr {

struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

class WallClock {
 public:
  // The current local time: the system's, or the injected one.
  static DateTime Now();
  // Now() as seconds since 1970-01-01T00:00:00 of the same (local) calendar.
  static std::int64_t NowSeconds();

  // The range of an injected clock and of parsed stamps: years kMinYear to
  // kMaxYear. Stamps outside it are refused, so no stored date can be pushed
  // past what the calendar arithmetic and the game's stamps hold.
  static constexpr int kMinYear = 1970;
  static constexpr int kMaxYear = 2199;
  static bool InRange(const DateTime& t);

  // From now on Now() returns `t` until moved; the clock stands still.
  // False (and the clock unchanged) when `t` is outside the range.
  static bool Set(const DateTime& t);
  // Moves an injected clock by `seconds` (may be negative). Injects the
  // current system time first if no clock was injected. False (and the
  // clock unchanged) when the move would leave the range.
  static bool Advance(double seconds);
  // Back to the system clock.
  static void UseSystem();
  static bool IsInjected();

  // Calendar conversions, also used by game code to compare stamps.
  static std::int64_t ToSeconds(const DateTime& t);
  static DateTime FromSeconds(std::int64_t seconds);
  // Parses "YYYY-MM-DDTHH:MM:SS"; false on any malformed or impossible value
  // and on a year outside kMinYear..kMaxYear.
  static bool Parse(const std::string& text, DateTime& out);
  static std::string Format(const DateTime& t);
};

}  // namespace tr
