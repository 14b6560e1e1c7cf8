// Haptic pulses: silent without a pad, our patterns with one, later steps
// played on Haptics' clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Haptics.h"

namespace tr {
namespace {

// Plays haptic patterns against a clock moved by hand and records what reaches the pad. Each
// Rumble keeps the fixture's time next to the strengths and length handed to the callback.
// AdvanceTo moves the clock and lets Haptics play what has fallen due. Haptics' state is static,
// so the fixture resets it before and after each test.
struct Rumble {
  double at;
  float low, high;
  int ms;
};

class HapticsTest : public ::testing::Test {
 protected:
  HapticsTest() { Haptics::Reset(); }
  ~HapticsTest() override { Haptics::Reset(); }
  void ConnectFakePad() {
    Haptics::SetRumble([this](float low, float high, int ms) { played.push_back({now, low, high, ms}); });
  }
  void AdvanceTo(double t) {
    // Set before Update, because the callback reads now while Update runs and would otherwise
    // stamp the old time.
    now = t;
    Haptics::Update(t);
  }
  double now = 0.0;
  std::vector<Rumble> played;
};

TEST_F(HapticsTest, WithoutAPadPulsesDoNothing) {
  EXPECT_FALSE(Haptics::hasPad());
  for (HapticType t : {HapticType::Light, HapticType::Heavy, HapticType::Failure, HapticType::Success})
    Haptics::Pulse(t);
  AdvanceTo(1.0);
  EXPECT_FALSE(Haptics::lastPulse().has_value());
  EXPECT_EQ(Haptics::pulseCount(), 0);
}

TEST_F(HapticsTest, EachTypePlaysItsPattern) {
  ConnectFakePad();
  const struct {
    HapticType type;
    std::vector<std::pair<int, float>> steps;  // (delay ms, strength)
  } cases[] = {
      {HapticType::Light, {{0, 0.25f}}},
      {HapticType::Medium, {{0, 0.5f}}},
      {HapticType::Heavy, {{0, 1.0f}}},
      {HapticType::Failure, {{0, 0.8f}, {130, 0.8f}}},
      {HapticType::Success, {{0, 0.3f}, {70, 0.6f}, {150, 1.0f}}},
  };
  double start = 10.0;
  for (const auto& c : cases) {
    played.clear();
    AdvanceTo(start);
    Haptics::Pulse(c.type);
    // The clock moves in 10 ms ticks, well past the last step at 150 ms. A step can play up to one
    // tick late, so the tolerance of 0.0101 s is that tick plus rounding.
    for (int ms = 0; ms <= 400; ms += 10) AdvanceTo(start + ms / 1000.0);
    ASSERT_EQ(played.size(), c.steps.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
      EXPECT_NEAR(played[i].at - start, c.steps[i].first / 1000.0, 0.0101);
      EXPECT_FLOAT_EQ(played[i].low, c.steps[i].second);
      EXPECT_GT(played[i].ms, 0);
    }
    ASSERT_TRUE(Haptics::lastPulse().has_value());
    EXPECT_EQ(Haptics::lastPulse()->type, c.type);
    start += 1.0;
  }
  EXPECT_EQ(Haptics::Pattern(HapticType::Light)[0].durationMs, 40);
  EXPECT_EQ(Haptics::Pattern(HapticType::Medium)[0].durationMs, 60);
  EXPECT_EQ(Haptics::Pattern(HapticType::Heavy)[0].durationMs, 90);
  // Pulses are counted, not steps: the five pulses gave eight rumbles.
  EXPECT_EQ(Haptics::pulseCount(), 5);
}

TEST_F(HapticsTest, ANewPulseOrALostPadDropsTheRestOfAPattern) {
  ConnectFakePad();
  Haptics::Pulse(HapticType::Success);
  // Success has played 0.3 at once; Light drops its steps at 70 and 150 ms and plays 0.25, which
  // makes two rumbles.
  Haptics::Pulse(HapticType::Light);
  AdvanceTo(1.0);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_FLOAT_EQ(played[1].low, 0.25f);

  played.clear();
  Haptics::Pulse(HapticType::Failure);
  // Taking the callback away discards the knock due at 130 ms, and connecting again does not bring
  // it back.
  Haptics::SetRumble(nullptr);
  ConnectFakePad();
  AdvanceTo(2.0);
  EXPECT_EQ(played.size(), 1u) << "only the first knock, before the pad went away";
}

}  // namespace
}  // namespace tr
