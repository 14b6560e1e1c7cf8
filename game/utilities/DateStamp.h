#pragma once
// The stored date-time stamp of the timed offers (the free gift, the rating
// prompt): the local date and time as six whole numbers, year, month (1-12),
// day, hour (0-23), minute and second, each in plain decimal with no padding,
// joined by "_" and with no time-zone mark: 14:05:09 on 7 March 2026 is
// "2026_3_7_14_5_9". The local time is the wall clock's (tr::WallClock), so
// tests and scripts set and move it.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/WallClock.h"

struct DateStamp {
  [[nodiscard]] static std::string Format(const tr::DateTime& t);
  // Six "_"-separated unsigned decimal integers forming a real date and time
  // within the wall clock's years; nothing otherwise.
  [[nodiscard]] static std::optional<tr::DateTime> Parse(std::string_view text);

  // Stores the stamp of the current local time under `key`.
  static void SaveCurrentTime(std::string_view key);
  // The stamp stored under `key`: nothing when the key is absent or empty,
  // and nothing when the stored text is not a stamp (it can only come from
  // edited preferences); that case is logged, once per key and value.
  [[nodiscard]] static std::optional<tr::DateTime> Read(std::string_view key);
  // Hours from `since` to now, fractional; negative for a stamp in the
  // future (the device clock was set back).
  [[nodiscard]] static double HoursSince(const tr::DateTime& since);
};
