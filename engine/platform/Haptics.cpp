/*
 * Plays short rumble patterns through a callback that stands for the connected pad. Pulse plays
 * the steps without a delay at once and queues the others, which Update plays when its clock
 * reaches them. All state sits in one static object; with no callback installed, Pulse plays and
 * records nothing.
 */
#include "engine/platform/Haptics.h"

#include <array>
#include <vector>

namespace tr {
namespace {

constexpr std::array<HapticStep, 1> kLight = {{{0, 0.25f, 40}}};
constexpr std::array<HapticStep, 1> kMedium = {{{0, 0.5f, 60}}};
constexpr std::array<HapticStep, 1> kHeavy = {{{0, 1.0f, 90}}};
// Two firm knocks.
constexpr std::array<HapticStep, 2> kFailure = {{{0, 0.8f, 70}, {130, 0.8f, 70}}};
// Three rising taps.
constexpr std::array<HapticStep, 3> kSuccess = {{{0, 0.3f, 40}, {70, 0.6f, 50}, {150, 1.0f, 70}}};

struct Pending {
  // Seconds on the clock that Update is given.
  double at;
  HapticStep step;
};

struct State {
  Haptics::Rumble rumble;
  double now = 0.0;
  std::optional<HapticRecord> last;
  int count = 0;
  std::vector<Pending> pending;
};

State& S() {
  static State s;
  return s;
}

void Play(const HapticStep& step) {
  // The high-frequency motor runs a little softer: light taps feel crisp,
  // heavy ones deep.
  if (S().rumble) S().rumble(step.strength, step.strength * 0.8f, step.durationMs);
}

}  // namespace

std::span<const HapticStep> Haptics::Pattern(HapticType type) {
  switch (type) {
    case HapticType::Light: return kLight;
    case HapticType::Medium: return kMedium;
    case HapticType::Heavy: return kHeavy;
    case HapticType::Failure: return kFailure;
    case HapticType::Success: return kSuccess;
  }
  return kLight;
}

void Haptics::Pulse(HapticType type) {
  State& s = S();
  if (!s.rumble) return;
  // A new pulse replaces what is left of the previous one.
  s.pending.clear();
  for (const HapticStep& step : Pattern(type)) {
    // The clock stands at the last Update. If that was 10.0, Failure plays its first step now and
    // queues the second for 10.0 + 130 / 1000 = 10.13.
    if (step.delayMs == 0)
      Play(step);
    else
      s.pending.push_back({s.now + step.delayMs / 1000.0, step});
  }
  s.last = HapticRecord{type, s.now};
  ++s.count;
}

const std::optional<HapticRecord>& Haptics::lastPulse() { return S().last; }
int Haptics::pulseCount() { return S().count; }

void Haptics::SetRumble(Rumble rumble) {
  S().rumble = std::move(rumble);
  // Steps left over must not play on a pad connected later.
  if (!S().rumble) S().pending.clear();
}

bool Haptics::hasPad() { return static_cast<bool>(S().rumble); }

void Haptics::Update(double now) {
  State& s = S();
  s.now = now;
  std::size_t kept = 0;
  // Steps not yet due slide forward over the played ones, which keeps their order.
  for (std::size_t i = 0; i < s.pending.size(); ++i) {
    if (s.pending[i].at <= now)
      Play(s.pending[i].step);
    else
      s.pending[kept++] = s.pending[i];
  }
  s.pending.resize(kept);
}

void Haptics::Reset() { S() = State{}; }

}  // namespace tr
