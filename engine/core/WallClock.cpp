/*
 * Serves the local date and time, either from the system or from one process-wide injected clock,
 * and converts stamps to seconds and text. The injected clock does not run by itself: it is a
 * count of seconds that Set replaces, Advance moves and Now turns back into a stamp. The
 * conversions know no time zone, so a day is 86400 seconds long throughout.
 */
#include "engine/core/WallClock.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace tr {
namespace {
struct ClockState {
  bool injected = false;
  double seconds = 0.0;  // local calendar seconds of the injected clock
};
// A function-local static is built on first use, so the clock also works when called during static
// initialization.
ClockState& State() {
  static ClockState s;
  return s;
}

DateTime SystemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}
}  // namespace

DateTime WallClock::Now() {
  const auto& s = State();
  if (!s.injected) return SystemNow();
  // The cast drops the fraction that Advance keeps, so two moves of 0.5 from 100 read as 100 and
  // then 101.
  return FromSeconds(static_cast<std::int64_t>(s.seconds));
}

std::int64_t WallClock::NowSeconds() { return ToSeconds(Now()); }

bool WallClock::InRange(const DateTime& t) { return t.year >= kMinYear && t.year <= kMaxYear; }

bool WallClock::Set(const DateTime& t) {
  if (!InRange(t)) return false;
  State().injected = true;
  State().seconds = static_cast<double>(ToSeconds(t));
  return true;
}

bool WallClock::Advance(double seconds) {
  // The limits are the first and last whole second of the range; a move to half a second past the
  // last one is already refused.
  static const double first = static_cast<double>(ToSeconds({kMinYear, 1, 1, 0, 0, 0}));
  static const double last = static_cast<double>(ToSeconds({kMaxYear, 12, 31, 23, 59, 59}));
  const double from = State().injected ? State().seconds : static_cast<double>(ToSeconds(SystemNow()));
  const double to = from + seconds;
  // Written as a negated "inside" test so that a NaN, which fails both comparisons, is refused
  // too.
  if (!(to >= first && to <= last)) return false;
  State().injected = true;
  State().seconds = to;
  return true;
}

// The old seconds stay behind unused: with injected off, the next Advance starts from the system
// time again.
void WallClock::UseSystem() { State().injected = false; }
bool WallClock::IsInjected() { return State().injected; }

std::int64_t WallClock::ToSeconds(const DateTime& t) {
  using namespace std::chrono;
  const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                           day{static_cast<unsigned>(t.day)}};
  // Whole days since 1970-01-01, so 1970-01-02T00:00:01 gives 1 * 86400 + 1 = 86401.
  const auto days = sys_days{ymd}.time_since_epoch().count();
  return static_cast<std::int64_t>(days) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime WallClock::FromSeconds(std::int64_t seconds) {
  using namespace std::chrono;
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division rounds towards zero, so times before 1970 need a borrow: -1 gives day 0, rest -1,
  // which becomes day -1, rest 86399, or 1969-12-31T23:59:59.
  if (rest < 0) {
    rest += 86400;
    days -= 1;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  return DateTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                  static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

bool WallClock::Parse(const std::string& text, DateTime& out) {
  // Digits and separators exactly: sscanf alone lets in spaces, tabs and
  // signs before a field ("2026-12-\v4T18:30:00", "+4").
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  // Equal lengths keep text[i] in bounds in the loop below.
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  DateTime t;
  char sep[5] = {};
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%c%2d%c%2d%c%2d%n", &t.year, &sep[0], &t.month, &sep[1], &t.day,
                  &sep[2], &t.hour, &sep[3], &t.minute, &sep[4], &t.second, &consumed) != 11 ||
      consumed != static_cast<int>(text.size()) || sep[0] != '-' || sep[1] != '-' || sep[2] != 'T' ||
      sep[3] != ':' || sep[4] != ':')
    return false;
  using namespace std::chrono;
  const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
  // ok() knows month lengths and leap years, so 2023-02-29 is refused although its shape is right.
  if (!ymd.ok() || !InRange(t) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  // Written only here, so a failed parse leaves the caller's value as it was.
  out = t;
  return true;
}

std::string WallClock::Format(const DateTime& t) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace tr
