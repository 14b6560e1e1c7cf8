/*
 * Turns a date and time into underscore-joined text and back, and keeps such stamps in the
 * preferences. SaveCurrentTime stores what Format makes, and Read passes the stored text through
 * Parse, so text that Parse rejects reads as no value. HoursSince then measures from such a stamp
 * to the wall clock's present.
 */
#include "game/utilities/DateStamp.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <chrono>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

std::string DateStamp::Format(const tr::DateTime& t) {
  return fmt::format("{}_{}_{}_{}_{}_{}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::optional<tr::DateTime> DateStamp::Parse(std::string_view text) {
  std::array<int, 6> fields{};
  std::size_t field = 0;
  std::size_t start = 0;
  while (true) {
    // After the last separator find returns npos, which min turns into the end of the text. A
    // trailing '_' leaves an empty part, which is rejected.
    const std::size_t end = std::min(text.find('_', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    // Digits only: from_chars alone would take a leading minus sign.
    if (field == fields.size() || part.empty() || part.size() > 9) return std::nullopt;
    for (const char c : part)
      if (c < '0' || c > '9') return std::nullopt;
    // At most nine digits get here, so the value fits an int and the result needs no check.
    std::from_chars(part.data(), part.data() + part.size(), fields[field]);
    ++field;
    if (end == text.size()) break;
    start = end + 1;
  }
  if (field != fields.size()) return std::nullopt;
  const tr::DateTime t{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
  using namespace std::chrono;
  const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
  // Digits alone cannot give a negative, so upper bounds are enough for the time; ok() refuses
  // days such as 2026_2_30.
  if (!tr::WallClock::InRange(t) || !ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

void DateStamp::SaveCurrentTime(std::string_view key) { tr::Preferences::SetString(key, Format(tr::WallClock::Now())); }

std::optional<tr::DateTime> DateStamp::Read(std::string_view key) {
  const std::string text = tr::Preferences::GetString(key);
  if (text.empty()) return std::nullopt;
  std::optional<tr::DateTime> t = Parse(text);
  if (!t) {
    static std::set<std::pair<std::string, std::string>> logged;
    if (logged.emplace(std::string(key), text).second)
      tr::Log::Line("The stored time under {} is not a date stamp; it counts as absent: {}", key, text);
  }
  return t;
}

double DateStamp::HoursSince(const tr::DateTime& since) {
  return static_cast<double>(tr::WallClock::NowSeconds() - tr::WallClock::ToSeconds(since)) / 3600.0;
}
