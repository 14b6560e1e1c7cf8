#pragma once
// Haptic pulses as gamepad rumble. Each type is a short pattern of steps
// with our own strengths and durations; without a connected pad a pulse
// does nothing. The platform installs the rumble output when a pad is
// opened and calls Update every frame so later steps of a pattern play on
// time.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tr {

enum class HapticType : std::uint8_t { Light, Medium, Heavy, Failure, Success };

struct HapticStep {
  int delayMs;     // after the start of the pulse
  float strength;  // 0..1
  int durationMs;
};

struct HapticRecord {
  HapticType type;
  double time;  // Haptics' clock (seconds) when it started
};

class Haptics {
 public:
  // Plays the pattern of `type` on the pad; a no-op without one.
  static void Pulse(HapticType type);
  [[nodiscard]] static std::span<const HapticStep> Pattern(HapticType type);

  // The last pulse that played, for tests; empty until one does.
  [[nodiscard]] static const std::optional<HapticRecord>& lastPulse();
  [[nodiscard]] static int pulseCount();

  // Rumble output: low- and high-frequency strength 0..1 for `ms`
  // milliseconds. Empty = no pad.
  using Rumble = std::function<void(float low, float high, int ms)>;
  static void SetRumble(Rumble rumble);
  [[nodiscard]] static bool hasPad();

  // Advances Haptics' clock (seconds, monotonic) and plays due steps.
  static void Update(double now);
  static void Reset();
};

}  // namespace tr
